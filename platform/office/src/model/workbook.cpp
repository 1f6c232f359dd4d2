#include "office/model/workbook.h"

#include <algorithm>
#include <cmath>

#include "../package/office_log.h"
#include "office/package/file_error.h"

namespace winsim::office::model {

namespace {

constexpr double kPointsPerPixel96 = 72.0 / 96.0;
const CellValue kEmpty{};

}  // namespace

const CellValue& Sheet::Value(CellRef ref) const {
  auto found = cells.find(ref);
  return found == cells.end() ? kEmpty : found->second;
}

void Sheet::SetValue(CellRef ref, CellValue value) {
  if (std::holds_alternative<std::monostate>(value)) {
    cells.erase(ref);
  } else {
    cells[ref] = std::move(value);
  }
}

CellArea Sheet::UsedRange() const {
  if (cells.empty()) return {{1, 1}, {1, 1}};
  CellArea area{cells.begin()->first, cells.begin()->first};
  for (const auto& [ref, value] : cells) {
    area.first.row = std::min(area.first.row, ref.row);
    area.first.column = std::min(area.first.column, ref.column);
    area.last.row = std::max(area.last.row, ref.row);
    area.last.column = std::max(area.last.column, ref.column);
  }
  return area;
}

int ColumnWidthPixels(double width, int maxDigitWidth) {
  if (!(width > 0) || maxDigitWidth <= 0) return 0;
  const double digits = (256.0 * width + std::trunc(128.0 / maxDigitWidth)) / 256.0;
  return static_cast<int>(std::min(std::trunc(digits * maxDigitWidth), 65535.0));
}

int DefaultColumnWidthPixels(double baseWidth, int maxDigitWidth) {
  if (!(baseWidth >= 0) || maxDigitWidth <= 0) return 0;
  constexpr int kPaddingPx = 4 + 1;
  const double pixels = std::min(std::trunc(baseWidth) * maxDigitWidth + kPaddingPx, 65535.0);
  return static_cast<int>(std::ceil(pixels / 8.0)) * 8;
}

double Sheet::ColumnWidthPt(int column) const {
  auto found = columnWidths.find(column);
  if (found == columnWidths.end()) return DefaultColumnWidthPt();
  return ColumnWidthPixels(found->second) * kPointsPerPixel96;
}

double Sheet::DefaultColumnWidthPt() const {
  const int pixels = defaultColumnWidth ? ColumnWidthPixels(*defaultColumnWidth) : DefaultColumnWidthPixels(baseColumnWidth);
  return pixels * kPointsPerPixel96;
}

double Sheet::RowHeightPt(int row) const {
  auto found = rowHeightsPt.find(row);
  return found == rowHeightsPt.end() ? defaultRowHeightPt : found->second;
}

double Sheet::ColumnLeftPt(int column) const {
  // Columns of default width in between are added in one step, so far
  // columns cost nothing per column.
  double left = 0;
  int next = 1;
  for (const auto& [c, w] : columnWidths) {
    if (c >= column) break;
    left += (c - next) * DefaultColumnWidthPt() + ColumnWidthPt(c);
    next = c + 1;
  }
  return left + (column - next) * DefaultColumnWidthPt();
}

double Sheet::RowTopPt(int row) const {
  double top = 0;
  int next = 1;
  for (const auto& [r, h] : rowHeightsPt) {
    if (r >= row) break;
    top += (r - next) * defaultRowHeightPt + h;
    next = r + 1;
  }
  return top + (row - next) * defaultRowHeightPt;
}

CellRef Sheet::CellAt(double xPt, double yPt) const {
  CellRef ref;
  while (ref.column < 16384 && ColumnLeftPt(ref.column + 1) <= xPt) ++ref.column;
  while (ref.row < 1048576 && RowTopPt(ref.row + 1) <= yPt) ++ref.row;
  return ref;
}

SheetShape* Sheet::FindShape(std::string_view name) {
  for (SheetShape& s : shapes)
    if (s.name == name) return &s;
  return nullptr;
}

SheetShape* Sheet::FindShape(ElementId id) {
  for (SheetShape& s : shapes)
    if (s.id == id) return &s;
  return nullptr;
}

Sheet* Workbook::FindSheet(std::string_view name) {
  for (Sheet& s : sheets)
    if (s.name == name) return &s;
  return nullptr;
}

std::optional<std::pair<std::size_t, CellArea>> Workbook::Resolve(std::size_t fromSheet,
                                                                  std::string_view reference) const {
  // A defined name: the sheet's own first, then the workbook's.
  for (int pass = 0; pass < 2; ++pass) {
    for (const DefinedName& n : names) {
      const bool scoped = pass == 0 ? n.localSheet == fromSheet : !n.localSheet.has_value();
      if (!scoped || n.name.size() != reference.size() ||
          !std::equal(n.name.begin(), n.name.end(), reference.begin(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
        continue;
      std::string_view target = n.refersTo;
      std::size_t sheet = fromSheet;
      if (const auto bang = target.rfind('!'); bang != std::string_view::npos) {
        std::string sheetName(target.substr(0, bang));
        if (sheetName.size() >= 2 && sheetName.front() == '\'') sheetName = sheetName.substr(1, sheetName.size() - 2);
        const auto found = std::find_if(sheets.begin(), sheets.end(), [&](const Sheet& s) { return s.name == sheetName; });
        if (found == sheets.end()) return std::nullopt;
        sheet = static_cast<std::size_t>(found - sheets.begin());
      }
      if (auto area = ParseArea(target)) return std::make_pair(sheet, *area);
      return std::nullopt;
    }
  }
  if (auto area = ParseArea(reference)) return std::make_pair(fromSheet, *area);
  return std::nullopt;
}

namespace {

std::string NextName(const Sheet& sheet, const std::string& stem) {
  return stem + " " + std::to_string(sheet.shapes.size() + 1);
}

}  // namespace

SheetShape& Workbook::AddPicture(std::size_t sheet, const std::string& bytes, double leftPt, double topPt,
                                 std::optional<double> widthPt, std::optional<double> heightPt) {
  PictureData picture = NewPicture(bytes);
  Sheet& s = sheets.at(sheet);
  SheetShape shape;
  shape.picture = std::move(picture);
  shape.id = NewId();
  shape.kind = SheetShapeKind::Picture;
  shape.name = NextName(s, "Picture");
  shape.leftPt = leftPt;
  shape.topPt = topPt;
  shape.widthPt = widthPt.value_or(shape.picture.pixelWidth * kPointsPerPixel96);
  shape.heightPt = heightPt.value_or(shape.picture.pixelHeight * kPointsPerPixel96);
  shape.lockAspectRatio = true;
  s.shapes.push_back(std::move(shape));
  Changed();
  return s.shapes.back();
}

SheetShape& Workbook::AddTextBox(std::size_t sheet, double leftPt, double topPt, double widthPt, double heightPt) {
  Sheet& s = sheets.at(sheet);
  SheetShape shape;
  shape.id = NewId();
  shape.kind = SheetShapeKind::TextBox;
  shape.name = NextName(s, "TextBox");
  shape.leftPt = leftPt;
  shape.topPt = topPt;
  shape.widthPt = widthPt;
  shape.heightPt = heightPt;
  s.shapes.push_back(std::move(shape));
  Changed();
  return s.shapes.back();
}

bool Workbook::DeleteShape(std::size_t sheet, ElementId id) {
  auto& shapes = sheets.at(sheet).shapes;
  const auto before = shapes.size();
  std::erase_if(shapes, [&](const SheetShape& s) { return s.id == id; });
  if (shapes.size() == before) return false;
  Changed();
  return true;
}

void Workbook::Protect(std::size_t sheet, const std::u16string& password, bool contents, bool drawingObjects,
                       bool scenarios) {
  SheetProtection& p = sheets.at(sheet).protection;
  p.contents = contents;
  p.drawingObjects = drawingObjects;
  p.scenarios = scenarios;
  p.password = password.empty() ? PasswordHash{} : HashPassword(password);
  Changed();
}

bool Workbook::Unprotect(std::size_t sheet, const std::u16string& password) {
  SheetProtection& p = sheets.at(sheet).protection;
  if (p.password.Set() && !CheckPassword(p.password, password)) {
    if (!p.password.Checkable())
      Log().warn("Unprotect: the sheet's password cannot be checked: {}", p.password.UncheckableReason());
    return false;
  }
  const EnableSelection selection = p.selection;
  p = {};
  p.selection = selection;
  Changed();
  return true;
}

}  // namespace winsim::office::model
