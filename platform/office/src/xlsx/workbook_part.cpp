// The workbook part.
//
//   <workbook>
//     <sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/>…</sheets>
//     <definedNames><definedName name="Total" localSheetId="0">Sheet1!$A$1:$B$2</definedName></definedNames>
//   </workbook>
//
// Sheets, their order and names are read; the hosts never rename or add
// sheets through the engine, so the part is not written.
#include "office/package/file_error.h"
#include "package/office_log.h"
#include "xlsx_parts.h"

namespace winsim::office::xlsx::detail {

void ReadWorkbookPart(XlsxSource& source, model::Workbook& book) {
  pugi::xml_document doc;
  package::LoadXml(source.package, source.workbookPart, doc);
  pugi::xml_node root = doc.document_element();
  const package::QNames q(root);
  if (root.name() != q(ns::kS, "workbook")) throw FileError(source.workbookPart + " is not a workbook");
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
    sheet.chart = rel->type == package::rel_types::kChartsheet;
    if (!sheet.chart) {
      sheetSource.xml = std::make_unique<pugi::xml_document>();
      package::LoadXml(source.package, sheetSource.part, *sheetSource.xml);
      sheetSource.q = package::QNames(sheetSource.xml->document_element());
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
    book.names.push_back(std::move(name));
  }
  if (pugi::xml_node view = root.child(q(ns::kS, "bookViews").c_str()).first_child())
    book.activeSheet = view.attribute("activeTab").as_uint();
  if (book.activeSheet >= book.sheets.size()) book.activeSheet = 0;
}

}  // namespace winsim::office::xlsx::detail
