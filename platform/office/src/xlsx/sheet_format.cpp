// Column widths, row heights, frozen panes and zoom.
//
//   <sheetViews><sheetView tabSelected="1" zoomScale="85" workbookViewId="0">
//     <pane xSplit="1" ySplit="2" topLeftCell="B3" activePane="bottomRight" state="frozen"/>
//     <selection pane="bottomRight" activeCell="B3" sqref="B3"/></sheetView></sheetViews>
//   <sheetFormatPr baseColWidth="10" defaultColWidth="9.5" defaultRowHeight="15"/>
//   <cols><col min="1" max="3" width="12.7109375" customWidth="1"/></cols>
//   (row heights: <row r="1" ht="20" customHeight="1">, read with the cells)
//
// The zoom and frozen panes are written back: the hosts change nothing
// else of the view.
#include <algorithm>

#include "xlsx_parts.h"

namespace winsim::office::xlsx::detail {

void ReadSheetFormat(SheetSource& sheet, model::Sheet& model) {
  const auto& q = sheet.q;
  pugi::xml_node root = sheet.xml->document_element();
  if (pugi::xml_node format = root.child(q(ns::kS, "sheetFormatPr").c_str())) {
    if (pugi::xml_attribute width = format.attribute("defaultColWidth")) model.defaultColumnWidth = width.as_double();
    if (pugi::xml_attribute base = format.attribute("baseColWidth")) model.baseColumnWidth = base.as_double();
    if (pugi::xml_attribute height = format.attribute("defaultRowHeight"))
      model.defaultRowHeightPt = height.as_double();
  }
  for (pugi::xml_node col : root.child(q(ns::kS, "cols").c_str()).children(q(ns::kS, "col").c_str())) {
    const int min = std::max(1, col.attribute("min").as_int());
    const int max = std::min(16384, col.attribute("max").as_int());
    const double width = col.attribute("hidden").as_bool() ? 0.0 : col.attribute("width").as_double();
    // Whole-sheet ranges ("A:XFD") set the default rather than 16384 entries.
    if (max - min > 1000) {
      model.defaultColumnWidth = width;
      continue;
    }
    for (int c = min; c <= max; ++c) model.columnWidths[c] = width;
  }
  pugi::xml_node view = root.child(q(ns::kS, "sheetViews").c_str()).child(q(ns::kS, "sheetView").c_str());
  if (pugi::xml_attribute zoom = view.attribute("zoomScale")) model.zoom = zoom.as_int();
  sheet.zoomAsRead = model.zoom;
  if (pugi::xml_attribute topLeft = view.attribute("topLeftCell"))
    if (auto ref = model::ParseCellRef(topLeft.value())) model.topLeftVisible = *ref;
  if (pugi::xml_node pane = view.child(q(ns::kS, "pane").c_str());
      pane && std::string_view(pane.attribute("state").value()).starts_with("frozen")) {
    model::CellRef at{pane.attribute("ySplit").as_int() + 1, pane.attribute("xSplit").as_int() + 1};
    model.frozenAt = at;
    if (auto scrolled = model::ParseCellRef(pane.attribute("topLeftCell").value())) model.paneTopLeft = *scrolled;
  }
  sheet.frozenAsRead = model.frozenAt;
  if (pugi::xml_node selection = view.child(q(ns::kS, "selection").c_str()))
    if (auto ref = model::ParseCellRef(selection.attribute("activeCell").value())) model.activeCell = *ref;
}

namespace {

// <pane> for panes frozen at a cell (nothing frozen: no pane). Selections
// that named a pane now gone belong to the remaining one.
void WriteFrozenPane(const package::QNames& q, pugi::xml_node view, std::optional<model::CellRef> frozenAt) {
  const std::string& paneName = q(ns::kS, "pane");
  view.remove_child(paneName.c_str());
  std::string active;
  if (frozenAt) {
    const int columns = frozenAt->column - 1;
    const int rows = frozenAt->row - 1;
    active = columns > 0 && rows > 0 ? "bottomRight" : columns > 0 ? "topRight" : "bottomLeft";
    pugi::xml_node pane = view.prepend_child(paneName.c_str());
    if (columns > 0) pane.append_attribute("xSplit") = columns;
    if (rows > 0) pane.append_attribute("ySplit") = rows;
    pane.append_attribute("topLeftCell") = model::FormatCellRef(*frozenAt).c_str();
    pane.append_attribute("activePane") = active.c_str();
    pane.append_attribute("state") = "frozen";
  }
  for (pugi::xml_node selection : view.children(q(ns::kS, "selection").c_str())) {
    if (active.empty()) selection.remove_attribute("pane");
    else package::SetAttribute(selection, "pane", active);
  }
}

}  // namespace

bool WriteSheetView(SheetSource& sheet, const model::Sheet& model) {
  if (model.zoom == sheet.zoomAsRead && model.frozenAt == sheet.frozenAsRead) return false;
  const auto& q = sheet.q;
  pugi::xml_node root = sheet.xml->document_element();
  pugi::xml_node views = root.child(q(ns::kS, "sheetViews").c_str());
  pugi::xml_node view = views.child(q(ns::kS, "sheetView").c_str());
  if (!view) return false;
  if (model.zoom != sheet.zoomAsRead) package::SetAttribute(view, "zoomScale", std::to_string(model.zoom));
  if (model.frozenAt != sheet.frozenAsRead) WriteFrozenPane(q, view, model.frozenAt);
  sheet.zoomAsRead = model.zoom;
  sheet.frozenAsRead = model.frozenAt;
  return true;
}

}  // namespace winsim::office::xlsx::detail
