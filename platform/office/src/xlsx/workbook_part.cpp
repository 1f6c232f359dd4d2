// The workbook part.
//
//   <workbook>
//     <sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/>…</sheets>
//     <definedNames><definedName name="Total" localSheetId="0">Sheet1!$A$1:$B$2</definedName></definedNames>
//   </workbook>
//
// Sheets, their order and names are read; a renamed sheet's name and the
// defined names that follow it are written back in place (the hosts never
// add, remove or reorder sheets). A workbook holds at least one sheet, as
// Excel requires: the hosts show one from the moment a workbook opens.
#include <algorithm>

#include "office/package/file_error.h"
#include "office/package/main_part.h"
#include "package/office_log.h"
#include "xlsx_parts.h"

namespace winsim::office::xlsx::detail {

namespace {

void RefuseStrictForm(const std::string& part, pugi::xml_node root) {
  if (!package::IsStrictForm(package::NamespaceOf(root))) return;
  Log().error("{} is in the Strict form", part);
  throw FileError(part + " is " + std::string(package::kStrictFormRefusal));
}

}  // namespace

void ReadWorkbookPart(XlsxSource& source, model::Workbook& book) {
  source.workbookXml = std::make_unique<pugi::xml_document>();
  pugi::xml_document& doc = *source.workbookXml;
  package::LoadXml(source.package, source.workbookPart, doc);
  pugi::xml_node root = doc.document_element();
  const package::QNames q(root);
  RefuseStrictForm(source.workbookPart, root);
  if (root.name() != q(ns::kS, "workbook")) throw FileError(source.workbookPart + " is not a workbook");
  source.date1904 = root.child(q(ns::kS, "workbookPr").c_str()).attribute("date1904").as_bool();
  const auto rels = package::ReadRelationships(source.package, source.workbookPart);
  ReadSharedStrings(source, rels);
  for (pugi::xml_node s : root.child(q(ns::kS, "sheets").c_str()).children(q(ns::kS, "sheet").c_str())) {
    model::Sheet sheet;
    sheet.id = book.NewId();
    sheet.name = s.attribute("name").value();
    const package::Relationship* rel = package::FindById(rels, package::Attribute(s, ns::kR, "id").value());
    SheetSource sheetSource;
    if (rel == nullptr || rel->external) {
      Log().error("sheet {} has no part", sheet.name);
      throw FileError("missing part: sheet " + sheet.name);
    }
    sheetSource.part = rel->part;
    sheetSource.entry = s;
    sheetSource.nameAsRead = sheet.name;
    sheet.chart = rel->type == package::rel_types::kChartsheet;
    if (!sheet.chart) {
      sheetSource.xml = std::make_unique<pugi::xml_document>();
      package::LoadXml(source.package, sheetSource.part, *sheetSource.xml);
      pugi::xml_node sheetRoot = sheetSource.xml->document_element();
      RefuseStrictForm(sheetSource.part, sheetRoot);
      sheetSource.q = package::QNames(sheetRoot);
      // Anything but a worksheet would read as an empty sheet.
      if (sheetRoot.name() != sheetSource.q(ns::kS, "worksheet"))
        throw FileError(sheetSource.part + " is not a worksheet");
      ReadCells(source, sheetSource, sheet);
      ReadSheetFormat(sheetSource, sheet);
      ReadSheetProtection(sheetSource, sheet);
      ReadDrawing(source, sheetSource, book, sheet);
      pugi::xml_node links = sheetSource.xml->document_element().child(sheetSource.q(ns::kS, "hyperlinks").c_str());
      for (pugi::xml_node link : links.children()) sheet.hyperlinks += link.type() == pugi::node_element ? 1 : 0;
    }
    book.sheets.push_back(std::move(sheet));
    source.sheets.push_back(std::move(sheetSource));
  }
  for (pugi::xml_node n : root.child(q(ns::kS, "definedNames").c_str()).children(q(ns::kS, "definedName").c_str())) {
    model::DefinedName name{n.attribute("name").value(), n.text().get(), std::nullopt};
    if (pugi::xml_attribute local = n.attribute("localSheetId")) name.localSheet = local.as_uint();
    source.definedNames.push_back(n);
    source.definedNamesAsRead.push_back(name.refersTo);
    book.names.push_back(std::move(name));
  }
  if (book.sheets.empty()) {
    Log().error("{} lists no sheets", source.workbookPart);
    throw FileError(source.workbookPart + " lists no sheets: a workbook holds at least one");
  }
  if (pugi::xml_node view = root.child(q(ns::kS, "bookViews").c_str()).first_child())
    book.activeSheet = view.attribute("activeTab").as_uint();
  if (book.activeSheet >= book.sheets.size()) book.activeSheet = 0;
}

bool WriteWorkbookPart(XlsxSource& source, const model::Workbook& book) {
  bool changed = false;
  for (std::size_t i = 0; i < std::min(book.sheets.size(), source.sheets.size()); ++i) {
    SheetSource& sheet = source.sheets[i];
    if (book.sheets[i].name == sheet.nameAsRead) continue;
    package::SetAttribute(sheet.entry, "name", book.sheets[i].name);
    sheet.nameAsRead = book.sheets[i].name;
    changed = true;
  }
  for (std::size_t i = 0; i < std::min(book.names.size(), source.definedNames.size()); ++i) {
    if (book.names[i].refersTo == source.definedNamesAsRead[i]) continue;
    source.definedNames[i].text().set(book.names[i].refersTo.c_str());
    source.definedNamesAsRead[i] = book.names[i].refersTo;
    changed = true;
  }
  if (changed) package::StoreXml(source.package, source.workbookPart, *source.workbookXml);
  return changed;
}

}  // namespace winsim::office::xlsx::detail
