// What an .xlsx keeps open beside its model, and the readers and writers of
// its element families (one file each, reader beside writer).
#pragma once

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "office/model/workbook.h"
#include "office/package/namespaces.h"
#include "office/package/package.h"
#include "office/package/relationships.h"
#include "office/package/xml_part.h"
#include "package/utf.h"

namespace winsim::office::xlsx::detail {

using office::detail::Utf16;
using office::detail::Utf8;

struct SheetSource {
  std::string part;  // "xl/worksheets/sheet1.xml"
  pugi::xml_node entry;  // its <sheet> in the workbook part
  std::string nameAsRead;
  std::unique_ptr<pugi::xml_document> xml;
  package::QNames q;
  std::map<int, pugi::xml_node> rows;
  std::map<model::CellRef, pugi::xml_node> cellNodes;
  std::map<model::CellRef, model::CellValue> cellsAsRead;
  model::SheetProtection protectionAsRead;
  int zoomAsRead = 100;
  std::optional<model::CellRef> frozenAsRead;
  // The drawing part, when the sheet has one.
  std::string drawingPart;
  std::unique_ptr<pugi::xml_document> drawing;
  std::unordered_map<model::ElementId, pugi::xml_node> shapeNodes;  // the anchors
  std::unordered_map<model::ElementId, model::SheetShape> shapesAsRead;
};

class XlsxSource : public model::SourceFile {
 public:
  package::Package package;
  std::string workbookPart;
  std::unique_ptr<pugi::xml_document> workbookXml;
  std::vector<pugi::xml_node> definedNames;  // parallel to the model's names as read
  std::vector<std::string> definedNamesAsRead;
  std::vector<std::u16string> sharedStrings;
  bool date1904 = false;  // serials count from 1904-01-01
  std::vector<SheetSource> sheets;  // parallel to the model's sheets as read
};

inline constexpr double kEmuPerPoint = 12700.0;

// workbook_part.cpp: <sheets>, <definedNames>.
void ReadWorkbookPart(XlsxSource& source, model::Workbook& book);
bool WriteWorkbookPart(XlsxSource& source, const model::Workbook& book);
// shared_strings.cpp: rich texts are their runs' texts joined, without
// phonetic guides; a string holding text the reader does not know throws
// FileError.
void ReadSharedStrings(XlsxSource& source, const std::vector<package::Relationship>& rels);
std::u16string InlineText(pugi::xml_node is, const package::QNames& q, const std::string& where);
// escaped_text.cpp: "_xHHHH_" escapes.
std::u16string UnescapedText(std::string_view utf8);
std::string EscapedText(std::u16string_view text);
// cell_dates.cpp: an ISO 8601 date cell's serial; nullopt when the text is
// no date, or one before the workbook's first day.
std::optional<double> DateSerial(std::string_view text, bool date1904);
// cells.cpp: <sheetData>. A cell whose content the reader does not model
// throws FileError naming it.
void ReadCells(XlsxSource& source, SheetSource& sheet, model::Sheet& model);
bool WriteCells(SheetSource& sheet, const model::Sheet& model);
// sheet_format.cpp: <cols>, <sheetFormatPr>, row heights, <sheetViews>.
void ReadSheetFormat(SheetSource& sheet, model::Sheet& model);
bool WriteSheetView(SheetSource& sheet, const model::Sheet& model);
// protection.cpp: <sheetProtection>.
void ReadSheetProtection(SheetSource& sheet, model::Sheet& model);
bool WriteSheetProtection(SheetSource& sheet, const model::Sheet& model);
// drawings.cpp: xdr anchors. WriteDrawing answers whether the sheet part
// itself changed (a drawing part made for it).
void ReadDrawing(XlsxSource& source, SheetSource& sheet, model::Workbook& book, model::Sheet& model);
bool WriteDrawing(XlsxSource& source, SheetSource& sheet, const model::Sheet& model);

}  // namespace winsim::office::xlsx::detail
