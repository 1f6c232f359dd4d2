#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "layout/shaped_text.h"
#include "office/model/text.h"
#include "office/package/file_error.h"
#include "office/package/work_meter.h"
#include "office/render/render.h"
#include "picture_surface.h"

namespace winsim::office::render {

namespace {

namespace chars = model::chars;

// How a run's text looks: drawn together while it stays the same.
struct Look {
  float size = static_cast<float>(model::kDefaultFontSizePt);
  bool bold = false;
  std::uint32_t color = 0;
  bool operator==(const Look&) const = default;
};

// Per story position of [from, to): the run's look and, for inline
// pictures, the shape. Only the page's own positions are kept: drawing a
// page of a long document must not cost the whole story each time.
struct StoryStyle {
  std::size_t from = 0;
  std::vector<Look> look;
  std::vector<const model::InlineShape*> picture;
};

StoryStyle StyleOf(const model::WordDocument& doc, std::size_t from, std::size_t to) {
  StoryStyle style{from, std::vector<Look>(to - from + 1), std::vector<const model::InlineShape*>(to - from + 1, nullptr)};
  for (const model::ParagraphSpan& span : doc.Paragraphs()) {
    if (span.end < from || span.start >= to) continue;
    std::size_t at = span.start;
    for (const model::Run& run : span.paragraph->runs) {
      if (run.revision == model::Revision::Deleted) continue;
      if (at >= to) break;
      const std::size_t length = run.text.size();
      if (at + length <= from) {
        at += length;
        continue;
      }
      // The run's pictures before the page still count for the ones on it.
      const std::size_t skip = from > at ? from - at : 0;
      auto picture = static_cast<std::size_t>(
          std::count(run.text.begin(), run.text.begin() + static_cast<std::ptrdiff_t>(skip), chars::kInlinePicture));
      const Look look{static_cast<float>(run.EffectiveSize()), run.bold, run.color};
      for (std::size_t i = skip; i < length && at + i < to; ++i) {
        style.look[at + i - from] = look;
        if (run.text[i] == chars::kInlinePicture && picture < run.inlineShapes.size())
          style.picture[at + i - from] = doc.FindInlineShape(run.inlineShapes[picture++]);
      }
      at += length;
    }
  }
  return style;
}

void DrawText(cairo_t* cr, const std::u16string& text, const Look& look, double x, double baseline) {
  std::u16string clean;
  for (char16_t c : text) clean.push_back(c < 0x20 ? u' ' : c);
  if (clean.find_first_not_of(u' ') == std::u16string::npos) return;
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_cairo_context_set_resolution(pango_layout_get_context(layout), 72.0);
  PangoFontDescription* font = pango_font_description_from_string(layout::detail::kFamily);
  pango_font_description_set_size(font, static_cast<int>(look.size * PANGO_SCALE));
  if (look.bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  const std::string utf8 = [&] {
    std::string out;
    gchar* converted = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(clean.data()),
                                       static_cast<glong>(clean.size()), nullptr, nullptr, nullptr);
    if (converted != nullptr) out = converted;
    g_free(converted);
    return out;
  }();
  pango_layout_set_text(layout, utf8.c_str(), -1);
  cairo_set_source_rgb(cr, ((look.color >> 16) & 0xFF) / 255.0, ((look.color >> 8) & 0xFF) / 255.0,
                       (look.color & 0xFF) / 255.0);
  cairo_move_to(cr, x, baseline - pango_layout_get_baseline(layout) / static_cast<double>(PANGO_SCALE));
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

void DrawShape(cairo_t* cr, const model::FloatingShape& shape, const layout::Box& box,
               detail::PictureCache& pictures) {
  if (!shape.visible) return;
  if (shape.kind == model::ShapeKind::Picture) {
    detail::DrawPicture(cr, pictures.Surface(shape.picture, shape.transparencyColor), box.left, box.top, box.width,
                        box.height);
    return;
  }
  if (shape.fillVisible) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, box.left, box.top, box.width, box.height);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.75);
  cairo_rectangle(cr, box.left, box.top, box.width, box.height);
  cairo_stroke(cr);
  double y = box.top + 4;
  std::size_t start = 0;
  while (start <= shape.text.size()) {
    const std::size_t end = std::min(shape.text.find(chars::kParagraphEnd, start), shape.text.size());
    y += model::kDefaultFontSizePt * 1.3;
    DrawText(cr, shape.text.substr(start, end - start), Look{}, box.left + 4, y);
    start = end + 1;
  }
}

}  // namespace

void RenderPage(const model::WordDocument& doc, const layout::DocumentLayout& layout, std::size_t page,
                const PictureBytes& bytes, double pixelsPerPoint, const std::filesystem::path& png) {
  if (page == 0 || page > layout.PageCount())
    throw FileError("page " + std::to_string(page) + " does not exist (" + std::to_string(layout.PageCount()) + ")");
  package::WorkMeter meter("drawing page " + std::to_string(page));
  detail::PictureCache pictures(bytes);
  const layout::Page& p = layout.Pages()[page - 1];
  cairo_surface_t* surface = detail::NewCanvas(p.setup.widthPt * pixelsPerPoint, p.setup.heightPt * pixelsPerPoint);
  cairo_t* cr = cairo_create(surface);
  const detail::CanvasGuard guard(cr, surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, pixelsPerPoint, pixelsPerPoint);

  std::vector<std::pair<const model::FloatingShape*, layout::Box>> shapes;
  for (const model::FloatingShape& shape : doc.shapes) {
    const layout::Box box = layout.ShapeBox(shape);
    if (box.page == page - 1) shapes.emplace_back(&shape, box);
  }
  std::stable_sort(shapes.begin(), shapes.end(),
                   [](const auto& a, const auto& b) { return a.first->zOrder < b.first->zOrder; });
  for (const auto& [shape, box] : shapes)
    if (shape->behindText) DrawShape(cr, *shape, box, pictures);

  // Table borders, under the text.
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const layout::Rule& rule : layout.Rules()) {
    if (rule.page != page - 1) continue;
    cairo_set_line_width(cr, rule.width);
    cairo_move_to(cr, rule.x1, rule.y1);
    cairo_line_to(cr, rule.x2, rule.y2);
    cairo_stroke(cr);
  }

  // The page's part of the story, from its first line's start to its last one's end.
  std::size_t from = std::numeric_limits<std::size_t>::max(), to = 0;
  for (std::size_t i = p.firstLine; i < p.firstLine + p.lineCount; ++i) {
    from = std::min(from, layout.Lines()[i].start);
    to = std::max(to, layout.Lines()[i].end);
  }
  to = std::min(to, doc.CharacterCount());
  from = std::min(from, to);
  const std::u16string text = doc.TextOf(from, to);
  const StoryStyle style = StyleOf(doc, from, to);
  const auto lookAt = [&](std::size_t at) -> const Look& { return style.look[at - from]; };
  const auto pictureAt = [&](std::size_t at) { return style.picture[at - from]; };
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (std::size_t i = p.firstLine; i < p.firstLine + p.lineCount; ++i) {
    const layout::Line& line = layout.Lines()[i];
    // Runs of one size are drawn together at their own x.
    std::size_t at = std::max(line.start, from);
    while (at < line.end && at < to) {
      std::size_t next = at;
      while (next < line.end && next < to && lookAt(next) == lookAt(at) && pictureAt(next) == nullptr) ++next;
      if (next == at) {  // an inline picture
        const model::InlineShape* shape = pictureAt(at);
        detail::DrawPicture(cr, pictures.Surface(shape->picture, std::nullopt), line.x[at - line.start],
                            line.top + line.baseline - shape->heightPt, shape->widthPt, shape->heightPt);
        cairo_set_source_rgb(cr, 0, 0, 0);
        ++next;
      } else {
        DrawText(cr, text.substr(at - from, next - at), lookAt(at), line.x[at - line.start], line.top + line.baseline);
      }
      at = next;
    }
  }
  for (const auto& [shape, box] : shapes)
    if (!shape->behindText) DrawShape(cr, *shape, box, pictures);
  detail::FinishPng(cr, surface, png.string());
}

}  // namespace winsim::office::render
