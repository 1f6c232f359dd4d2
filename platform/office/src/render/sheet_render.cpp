#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>

#include "layout/shaped_text.h"
#include "office/package/file_error.h"
#include "office/package/work_meter.h"
#include "office/render/render.h"
#include "picture_surface.h"
#include "package/utf.h"

namespace winsim::office::render {

namespace {

std::string CellText(const model::CellValue& value) {
  if (const auto* number = std::get_if<double>(&value)) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", *number);
    return text;
  }
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "TRUE" : "FALSE";
  if (const auto* text = std::get_if<std::u16string>(&value)) return office::detail::Utf8(*text);
  if (const auto* error = std::get_if<model::CellError>(&value)) return std::string(model::TextOf(*error));
  return {};
}

}  // namespace

void RenderSheetArea(const model::Workbook& book, std::size_t sheetIndex, const model::CellArea& area,
                     const PictureBytes& bytes, double pixelsPerPoint, const std::filesystem::path& png) {
  if (sheetIndex >= book.sheets.size()) throw FileError("no sheet " + std::to_string(sheetIndex + 1));
  package::WorkMeter meter("drawing a sheet area");
  detail::PictureCache pictures(bytes);
  const model::Sheet& sheet = book.sheets[sheetIndex];
  const double left = sheet.ColumnLeftPt(area.first.column), top = sheet.RowTopPt(area.first.row);
  const double right = sheet.ColumnLeftPt(area.last.column + 1), bottom = sheet.RowTopPt(area.last.row + 1);
  cairo_surface_t* surface = detail::NewCanvas(std::max(1.0, (right - left) * pixelsPerPoint),
                                               std::max(1.0, (bottom - top) * pixelsPerPoint));
  cairo_t* cr = cairo_create(surface);
  const detail::CanvasGuard guard(cr, surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, pixelsPerPoint, pixelsPerPoint);
  cairo_translate(cr, -left, -top);

  // Grid.
  cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
  cairo_set_line_width(cr, 0.75);
  for (int c = area.first.column; c <= area.last.column + 1; ++c) {
    cairo_move_to(cr, sheet.ColumnLeftPt(c), top);
    cairo_line_to(cr, sheet.ColumnLeftPt(c), bottom);
  }
  for (int r = area.first.row; r <= area.last.row + 1; ++r) {
    cairo_move_to(cr, left, sheet.RowTopPt(r));
    cairo_line_to(cr, right, sheet.RowTopPt(r));
  }
  cairo_stroke(cr);

  // Values, clipped to their cells.
  cairo_set_source_rgb(cr, 0, 0, 0);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_cairo_context_set_resolution(pango_layout_get_context(layout), 72.0);
  PangoFontDescription* font = pango_font_description_from_string(layout::detail::kFamily);
  pango_font_description_set_size(font, 11 * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  for (auto it = sheet.cells.lower_bound(area.first); it != sheet.cells.end() && it->first.row <= area.last.row; ++it) {
    const model::CellRef ref = it->first;
    if (ref.column < area.first.column || ref.column > area.last.column) continue;
    const std::string text = CellText(it->second);
    const double x = sheet.ColumnLeftPt(ref.column), y = sheet.RowTopPt(ref.row);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, sheet.ColumnWidthPt(ref.column), sheet.RowHeightPt(ref.row));
    cairo_clip(cr);
    pango_layout_set_text(layout, text.c_str(), -1);
    cairo_move_to(cr, x + 2, y + 1);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
  }
  g_object_unref(layout);

  for (const model::SheetShape& shape : sheet.shapes) {
    if (!shape.visible) continue;
    if (shape.kind == model::SheetShapeKind::Picture) {
      detail::DrawPicture(cr, pictures.Surface(shape.picture, shape.transparencyColor), shape.leftPt, shape.topPt,
                          shape.widthPt, shape.heightPt);
    } else {
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_rectangle(cr, shape.leftPt, shape.topPt, shape.widthPt, shape.heightPt);
      cairo_stroke(cr);
    }
  }
  detail::FinishPng(cr, surface, png.string());
}

}  // namespace winsim::office::render
