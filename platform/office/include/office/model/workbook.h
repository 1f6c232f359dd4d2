// A workbook: sheets (work sheets and chart sheets), their cells, column
// widths, row heights, frozen panes, zoom, protection and shapes, and the
// workbook's defined names. Plain data plus the operations the spreadsheet
// object model performs; xlsx/ fills and writes it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "office/model/cell_error.h"
#include "office/model/password_hash.h"
#include "office/model/picture.h"
#include "office/model/source_file.h"
#include "office/model/word_elements.h"  // ElementId

namespace winsim::office::model {

// A cell holds a number, a text, a boolean, an error value, or nothing.
// Dates are numbers: their serial, as Excel keeps them.
using CellValue = std::variant<std::monostate, double, std::u16string, bool, CellError>;

struct CellRef {
  int row = 1;     // from 1
  int column = 1;  // from 1
  auto operator<=>(const CellRef&) const = default;
};

// A sheet's extent: rows 1..1,048,576, columns A..XFD.
inline constexpr int kSheetRows = 1048576;
inline constexpr int kSheetColumns = 16384;

// "B3" <-> {3, 2}; "$B$3" accepted. nullopt for anything else, and for a
// cell outside the sheet.
std::optional<CellRef> ParseCellRef(std::string_view a1);
std::string FormatCellRef(CellRef ref);
std::string ColumnName(int column);

struct CellArea {
  CellRef first;
  CellRef last;
};
// "A1:C4", "A1" or "$A$1:$C$4"; with a sheet prefix ("Sheet1!A1:B2") only
// the cells are parsed.
std::optional<CellArea> ParseArea(std::string_view text);

// Excel's XlEnableSelection numbers.
enum class EnableSelection { NoRestrictions = 0, UnlockedCells = 1, NoSelection = -4142 };

struct SheetProtection {
  bool contents = false;
  bool drawingObjects = false;
  bool scenarios = false;
  PasswordHash password;
  EnableSelection selection = EnableSelection::NoRestrictions;
};

enum class SheetShapeKind { AutoShape = 1, Picture = 13, TextBox = 17 };

struct SheetShape {
  ElementId id = 0;
  SheetShapeKind kind = SheetShapeKind::Picture;
  std::string name;
  std::string alternativeText;
  bool visible = true;
  bool lockAspectRatio = false;
  double leftPt = 0, topPt = 0, widthPt = 0, heightPt = 0;  // from A1's corner
  std::optional<std::uint32_t> transparencyColor;  // 0xRRGGBB
  std::u16string text;
  PictureData picture;
};

// Column widths are counted in the widest digit of the Normal style's font:
// Calibri 11, 7 pixels at 96 dpi, the font of every workbook Excel makes.
inline constexpr int kMaxDigitWidthPx = 7;
// <sheetFormatPr baseColWidth>: characters without any padding.
inline constexpr double kBaseColumnWidth = 8;
inline constexpr double kDefaultRowHeightPt = 15;

// A width as the file gives it (<col width>, <sheetFormatPr
// defaultColWidth>: characters with the 5 pixels of cell padding and
// gridline already counted) in whole pixels, as Excel draws it:
// Truncate(((256 * width + Truncate(128 / MDW)) / 256) * MDW).
int ColumnWidthPixels(double width, int maxDigitWidth = kMaxDigitWidthPx);
// The default width of a sheet that gives none: baseColWidth characters
// plus 4 pixels of margin and 1 of gridline, which Excel widens to a whole
// multiple of 8 pixels (8 characters of Calibri 11: 61, shown as 64).
int DefaultColumnWidthPixels(double baseWidth, int maxDigitWidth = kMaxDigitWidthPx);

struct Sheet {
  ElementId id = 0;
  std::string name;
  bool chart = false;
  std::map<CellRef, CellValue> cells;  // only cells holding a value
  std::optional<double> defaultColumnWidth;  // <sheetFormatPr defaultColWidth>, when the file gives it
  double baseColumnWidth = kBaseColumnWidth;
  double defaultRowHeightPt = kDefaultRowHeightPt;
  std::map<int, double> columnWidths;  // characters, by column
  std::map<int, double> rowHeightsPt;  // by row
  std::optional<CellRef> frozenAt;     // the first scrolling cell
  std::optional<CellRef> paneTopLeft;  // with frozen panes: where the scrolling part stands
  int zoom = 100;
  SheetProtection protection;
  std::vector<SheetShape> shapes;  // back to front
  int hyperlinks = 0;
  CellRef activeCell;
  CellRef topLeftVisible;

  const CellValue& Value(CellRef ref) const;
  void SetValue(CellRef ref, CellValue value);
  // First to last cell holding a value; A1 when there is none.
  CellArea UsedRange() const;

  // Geometry in points from A1's corner: a column's width is
  // ColumnWidthPixels of its width (or the default) at 96 dpi.
  double ColumnWidthPt(int column) const;
  double DefaultColumnWidthPt() const;
  double RowHeightPt(int row) const;
  double ColumnLeftPt(int column) const;
  double RowTopPt(int row) const;
  // The cell containing a point (at or after A1).
  CellRef CellAt(double xPt, double yPt) const;

  SheetShape* FindShape(std::string_view name);
  SheetShape* FindShape(ElementId id);
};

struct DefinedName {
  std::string name;
  std::string refersTo;  // "Sheet1!$A$1:$B$2"
  std::optional<std::size_t> localSheet;
};

class Workbook {
 public:
  std::vector<Sheet> sheets;
  std::vector<DefinedName> names;
  std::size_t activeSheet = 0;
  std::shared_ptr<SourceFile> source;

  ElementId NewId() { return nextId_++; }

  Sheet* FindSheet(std::string_view name);
  // A defined name or an A1 reference seen from a sheet: the sheet and area.
  std::optional<std::pair<std::size_t, CellArea>> Resolve(std::size_t fromSheet, std::string_view reference) const;

  // Editing: each is a change.
  SheetShape& AddPicture(std::size_t sheet, const std::string& bytes, double leftPt, double topPt,
                         std::optional<double> widthPt, std::optional<double> heightPt);
  SheetShape& AddTextBox(std::size_t sheet, double leftPt, double topPt, double widthPt, double heightPt);
  bool DeleteShape(std::size_t sheet, ElementId id);
  void Protect(std::size_t sheet, const std::u16string& password, bool contents, bool drawingObjects,
               bool scenarios);
  // False for a wrong password (a sheet without one accepts any).
  bool Unprotect(std::size_t sheet, const std::u16string& password);

  bool saved = true;
  void Changed() { saved = false; }

 private:
  ElementId nextId_ = 1;
};

}  // namespace winsim::office::model
