// Cells, read as Excel gives them through Range.Value.
//
//   <sheetData>
//     <row r="1" ht="20" customHeight="1">
//       <c r="A1"><v>3.5</v></c>                          number (dates too: their serial)
//       <c r="B1" t="s"><v>0</v></c>                      shared string
//       <c r="C1" t="inlineStr"><is><t>text</t></is></c>  inline string
//       <c r="D1" t="b"><v>1</v></c>                      boolean
//       <c r="E1" t="str"><f>A1&amp;"x"</f><v>3.5x</v></c> formula: its cached value
//       <c r="F1" t="e"><v>#DIV/0!</v></c>                 error value
//       <c r="G1" t="d"><v>2024-01-15</v></c>              ISO date: its serial, 45306
//     </row>
//   </sheetData>
//
// A cell whose content the reader cannot give as Excel would (an unknown
// type, a value that does not parse, a formula without its cached value,
// which Excel would calculate) fails the read: read as empty, it would drop
// out of every digest of the sheet while Excel still shows it.
//
// A sheet means one thing: a row or cell given twice, a cell whose address
// lies in another row, a row outside 1..1,048,576 and a column past XFD
// fail the read too (Excel calls such a file damaged). Taking the last of
// two cells would let a value placed before the real one stand in a digest
// that another reader never shows. Rows and cells without "r" follow the
// one before, as the format allows.
//
// Edited cells are written in place: numbers and booleans as <v>, texts as
// inline strings; a value put over a formula replaces it, as typing does.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "office/package/file_error.h"
#include "package/office_log.h"
#include "xlsx_parts.h"

namespace winsim::office::xlsx::detail {

namespace {

[[noreturn]] void Refuse(const SheetSource& sheet, const std::string& what) {
  const std::string text = sheet.part + ": " + what;
  Log().error("{}", text);
  throw FileError(text);
}

[[noreturn]] void Unread(const SheetSource& sheet, model::CellRef ref, const std::string& what) {
  Refuse(sheet, "cell " + model::FormatCellRef(ref) + " " + what);
}

// The row's number: its "r", else the one after the row before.
int RowNumber(const SheetSource& sheet, pugi::xml_node row, int next) {
  const pugi::xml_attribute at = row.attribute("r");
  if (!at) {
    if (next > model::kSheetRows)
      Refuse(sheet, "a row after row " + std::to_string(model::kSheetRows) + " lies past the sheet's last row");
    return next;
  }
  const std::string_view text = at.value();
  int r = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), r);
  if (ec != std::errc() || end != text.data() + text.size() || r < 1 || r > model::kSheetRows)
    Refuse(sheet, "row \"" + std::string(text) + "\" lies outside rows 1.." + std::to_string(model::kSheetRows));
  return r;
}

// The cell's address: its "r", else the cell after the one before.
model::CellRef CellAddress(const SheetSource& sheet, pugi::xml_node c, int row, int nextColumn) {
  const pugi::xml_attribute at = c.attribute("r");
  if (!at) {
    if (nextColumn > model::kSheetColumns)
      Refuse(sheet, "a cell after " + model::FormatCellRef({row, model::kSheetColumns}) + " lies past column " +
                        model::ColumnName(model::kSheetColumns));
    return {row, nextColumn};
  }
  const std::optional<model::CellRef> ref = model::ParseCellRef(at.value());
  if (!ref)
    Refuse(sheet, "cell \"" + std::string(at.value()) + "\" is no cell of a sheet (columns A.." +
                      model::ColumnName(model::kSheetColumns) + ", rows 1.." + std::to_string(model::kSheetRows) + ")");
  if (ref->row != row)
    Refuse(sheet, "cell " + model::FormatCellRef(*ref) + " lies outside its row " + std::to_string(row));
  return *ref;
}

std::optional<double> Number(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

model::CellValue ReadValue(const XlsxSource& source, const SheetSource& sheet, pugi::xml_node c, model::CellRef ref) {
  const auto& q = sheet.q;
  const std::string_view type = c.attribute("t").value();
  if (type == "inlineStr") {
    pugi::xml_node is = c.child(q(ns::kS, "is").c_str());
    if (!is) return {};
    return InlineText(is, q, sheet.part + ": cell " + model::FormatCellRef(ref));
  }
  pugi::xml_node v = c.child(q(ns::kS, "v").c_str());
  if (!v) {
    if (c.child(q(ns::kS, "f").c_str()))
      Unread(sheet, ref, "holds a formula without its value (the host does not calculate)");
    if (!type.empty() && type != "n" && type != "s" && type != "b" && type != "e" && type != "str" && type != "d")
      Unread(sheet, ref, "is of type \"" + std::string(type) + "\", which the host does not read");
    return {};
  }
  const std::string_view text = v.text().get();
  if (type.empty() || type == "n") {
    if (text.empty()) return {};
    if (std::optional<double> number = Number(text)) return *number;
    Unread(sheet, ref, "holds \"" + std::string(text) + "\", which is no number");
  }
  if (type == "s") {
    std::size_t index = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (ec != std::errc() || end != text.data() + text.size() || index >= source.sharedStrings.size())
      Unread(sheet, ref,
             "names shared string \"" + std::string(text) + "\" of " + std::to_string(source.sharedStrings.size()));
    return source.sharedStrings[index];
  }
  if (type == "str") return UnescapedText(text);
  if (type == "b") {
    if (text == "1") return true;
    if (text == "0") return false;
    Unread(sheet, ref, "holds \"" + std::string(text) + "\", which is no boolean");
  }
  if (type == "e") {
    if (std::optional<model::CellError> error = model::CellErrorFromText(text)) return *error;
    Unread(sheet, ref, "holds \"" + std::string(text) + "\", which is no error value Excel knows");
  }
  if (type == "d") {
    if (std::optional<double> serial = DateSerial(text, source.date1904)) return *serial;
    Unread(sheet, ref, "holds \"" + std::string(text) + "\", which is no date the workbook can hold");
  }
  Unread(sheet, ref, "is of type \"" + std::string(type) + "\", which the host does not read");
}

std::string FormatNumber(double value) {
  // The shortest text that reads back as the same double.
  char text[32];
  for (int precision = 15; precision <= 17; ++precision) {
    std::snprintf(text, sizeof text, "%.*g", precision, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

pugi::xml_node RowNode(SheetSource& sheet, int row) {
  if (auto found = sheet.rows.find(row); found != sheet.rows.end()) return found->second;
  pugi::xml_node data = sheet.xml->document_element().child(sheet.q(ns::kS, "sheetData").c_str());
  auto next = sheet.rows.upper_bound(row);
  pugi::xml_node node = next == sheet.rows.end() ? data.append_child(sheet.q(ns::kS, "row").c_str())
                                                 : data.insert_child_before(sheet.q(ns::kS, "row").c_str(), next->second);
  node.append_attribute("r") = row;
  sheet.rows[row] = node;
  return node;
}

pugi::xml_node CellNode(SheetSource& sheet, model::CellRef ref) {
  if (auto found = sheet.cellNodes.find(ref); found != sheet.cellNodes.end()) return found->second;
  pugi::xml_node row = RowNode(sheet, ref.row);
  // Before the first cell of the row further right.
  pugi::xml_node before;
  for (auto it = sheet.cellNodes.lower_bound({ref.row, ref.column}); it != sheet.cellNodes.end() && it->first.row == ref.row;
       ++it) {
    before = it->second;
    break;
  }
  pugi::xml_node c = before ? row.insert_child_before(sheet.q(ns::kS, "c").c_str(), before)
                            : row.append_child(sheet.q(ns::kS, "c").c_str());
  c.append_attribute("r") = model::FormatCellRef(ref).c_str();
  sheet.cellNodes[ref] = c;
  return c;
}

void WriteValue(SheetSource& sheet, pugi::xml_node c, const model::CellValue& value) {
  const auto& q = sheet.q;
  for (const char* local : {"f", "v", "is"})
    while (pugi::xml_node old = c.child(q(ns::kS, local).c_str())) c.remove_child(old);
  c.remove_attribute("t");
  if (const auto* number = std::get_if<double>(&value)) {
    c.append_child(q(ns::kS, "v").c_str()).text().set(FormatNumber(*number).c_str());
  } else if (const auto* flag = std::get_if<bool>(&value)) {
    c.append_attribute("t") = "b";
    c.append_child(q(ns::kS, "v").c_str()).text().set(*flag ? "1" : "0");
  } else if (const auto* text = std::get_if<std::u16string>(&value)) {
    c.append_attribute("t") = "inlineStr";
    pugi::xml_node t = c.append_child(q(ns::kS, "is").c_str()).append_child(q(ns::kS, "t").c_str());
    t.append_attribute("xml:space") = "preserve";
    t.text().set(EscapedText(*text).c_str());
  } else if (const auto* error = std::get_if<model::CellError>(&value)) {
    c.append_attribute("t") = "e";
    c.append_child(q(ns::kS, "v").c_str()).text().set(std::string(model::TextOf(*error)).c_str());
  }
}

}  // namespace

void ReadCells(XlsxSource& source, SheetSource& sheet, model::Sheet& model) {
  const auto& q = sheet.q;
  pugi::xml_node data = sheet.xml->document_element().child(q(ns::kS, "sheetData").c_str());
  int nextRow = 1;
  for (pugi::xml_node row : data.children(q(ns::kS, "row").c_str())) {
    const int r = RowNumber(sheet, row, nextRow);
    nextRow = r + 1;
    source.package.Charge(2 * package::ReadBudget::kMapEntryBytes);  // its node, its height
    if (!sheet.rows.emplace(r, row).second) Refuse(sheet, "row " + std::to_string(r) + " is given twice");
    if (row.attribute("customHeight").as_bool() || row.attribute("ht"))
      if (pugi::xml_attribute ht = row.attribute("ht")) model.rowHeightsPt[r] = ht.as_double();
    int nextColumn = 1;
    for (pugi::xml_node c : row.children(q(ns::kS, "c").c_str())) {
      const model::CellRef ref = CellAddress(sheet, c, r, nextColumn);
      nextColumn = ref.column + 1;
      source.package.Charge(package::ReadBudget::kMapEntryBytes);
      if (!sheet.cellNodes.emplace(ref, c).second) Unread(sheet, ref, "is given twice");
      model::CellValue value = ReadValue(source, sheet, c, ref);
      if (!std::holds_alternative<std::monostate>(value)) {
        // In the model and as read, with a text's characters.
        const auto* text = std::get_if<std::u16string>(&value);
        source.package.Charge(2 * (package::ReadBudget::kMapEntryBytes + sizeof(model::CellValue) +
                                   (text != nullptr ? text->size() * sizeof(char16_t) : 0)));
        sheet.cellsAsRead[ref] = value;
        model.cells[ref] = std::move(value);
      }
    }
  }
}

bool WriteCells(SheetSource& sheet, const model::Sheet& model) {
  bool changed = false;
  for (const auto& [ref, value] : model.cells) {
    auto was = sheet.cellsAsRead.find(ref);
    if (was != sheet.cellsAsRead.end() && was->second == value) continue;
    WriteValue(sheet, CellNode(sheet, ref), value);
    changed = true;
  }
  for (const auto& [ref, value] : sheet.cellsAsRead) {
    if (model.cells.count(ref) != 0) continue;
    WriteValue(sheet, CellNode(sheet, ref), model::CellValue{});
    changed = true;
  }
  sheet.cellsAsRead = model.cells;
  return changed;
}

}  // namespace winsim::office::xlsx::detail
