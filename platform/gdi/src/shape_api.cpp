// Brushes, pens, rectangles and lines.
#include "dc_state.h"
#include "gdi_log.h"
#include "gdi_objects.h"

using namespace winsim::gdi;

namespace {

// A brush or pen as selected (null: the DC's default).
std::shared_ptr<GdiObject> Selected(HGDIOBJ handle, ObjectKind kind, int stockIndex) {
  // A handle that is not an object of this kind falls back in the same way as null. The result is
  // null only if the stock object cannot be found either, so callers still test it.
  auto object = FindObject(handle, kind);
  return object != nullptr ? object : FindObject(GetStockObject(stockIndex), kind);
}

}  // namespace

extern "C" HBRUSH CreateSolidBrush(COLORREF colour) {
  auto object = std::make_shared<GdiObject>();
  object->kind = ObjectKind::Brush;
  // Keeps the 24 colour bits; a COLORREF's top byte can hold palette flags, so 0x020000FF is
  // stored as 0x000000FF.
  object->colour = colour & 0xFFFFFFu;
  return static_cast<HBRUSH>(InsertObject(std::move(object)));
}

extern "C" HPEN CreatePen(int style, int width, COLORREF colour) {
  if (style != PS_SOLID && style != PS_NULL) {
    Log().warn("CreatePen: style {} is drawn solid", style);
  }
  auto object = std::make_shared<GdiObject>();
  object->kind = ObjectKind::Pen;
  object->colour = colour & 0xFFFFFFu;
  // Width 0 asks GDI for a one-pixel pen; negative widths are treated alike.
  object->penWidth = width < 1 ? 1 : width;
  // A PS_NULL pen is a real object that can be selected; the drawing calls see `hollow` and leave
  // out the line.
  object->hollow = style == PS_NULL;
  return static_cast<HPEN>(InsertObject(std::move(object)));
}

extern "C" int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  auto object = FindObject(brush, ObjectKind::Brush);
  if (rect == nullptr || object == nullptr) {
    Log().warn("FillRect: no rectangle or {} is not a brush", static_cast<const void*>(brush));
    return 0;
  }
  // Nothing would be painted, so this counts as success and the DC is not looked up.
  if (object->hollow) return 1;
  return WithTarget(dc, "FillRect", [&](const PixelView& view, DcState& state) {
           // The canvas has to end inside the callback: its destructor writes a 24-bit view's
           // pixels back, and for that the view must still be valid.
           Canvas canvas(view);
           if (!canvas.Ok()) return;
           cairo_t* cr = canvas.Context();
           ApplyClip(cr, state);
           SetCairoColour(cr, object->colour);
           // Whole coordinates fall between pixels, so the edges stay sharp, and right and bottom
           // are excluded: 0 to 10 fills pixels 0 to 9.
           cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
           cairo_fill(cr);
         })
             ? 1
             : 0;
}

extern "C" int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  auto object = FindObject(brush, ObjectKind::Brush);
  if (rect == nullptr || object == nullptr) {
    Log().warn("FrameRect: no rectangle or {} is not a brush", static_cast<const void*>(brush));
    return 0;
  }
  // Unlike in FillRect, an empty or reversed rectangle is settled here, since the bars below would
  // otherwise be drawn outside it.
  if (object->hollow || rect->right <= rect->left || rect->bottom <= rect->top) return 1;
  return WithTarget(dc, "FrameRect", [&](const PixelView& view, DcState& state) {
           Canvas canvas(view);
           if (!canvas.Ok()) return;
           cairo_t* cr = canvas.Context();
           ApplyClip(cr, state);
           SetCairoColour(cr, object->colour);
           // A one-pixel border inside the rectangle, as four bars.
           const double w = rect->right - rect->left;
           const double h = rect->bottom - rect->top;
           // For the rectangle (0, 0, 4, 3) the bars are rows 0 and 2 and columns 0 and 3. They
           // overlap at the corners, but they run in the same direction within one path, and
           // cairo's default winding rule fills an overlap just once.
           cairo_rectangle(cr, rect->left, rect->top, w, 1);
           cairo_rectangle(cr, rect->left, rect->bottom - 1, w, 1);
           cairo_rectangle(cr, rect->left, rect->top, 1, h);
           cairo_rectangle(cr, rect->right - 1, rect->top, 1, h);
           cairo_fill(cr);
         })
             ? 1
             : 0;
}

extern "C" BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  return WithTarget(dc, "Rectangle", [&](const PixelView& view, DcState& state) {
           Canvas canvas(view);
           if (!canvas.Ok()) return;
           cairo_t* cr = canvas.Context();
           ApplyClip(cr, state);
           // The fill comes before the outline so that the pen's line covers the edge of the
           // filled area.
           const auto brush = Selected(state.brush, ObjectKind::Brush, WHITE_BRUSH);
           const auto pen = Selected(state.pen, ObjectKind::Pen, BLACK_PEN);
           if (brush != nullptr && !brush->hollow) {
             SetCairoColour(cr, brush->colour);
             cairo_rectangle(cr, left, top, right - left, bottom - top);
             cairo_fill(cr);
           }
           if (pen != nullptr && !pen->hollow) {
             // The outline lies inside the rectangle (right and bottom excluded).
             const double w = pen->penWidth;
             SetCairoColour(cr, pen->colour);
             cairo_set_line_width(cr, w);
             // A stroke is centred on its path, so the path is moved inward by half the pen. For
             // (0, 0, 10, 10) and width 2 it runs from 1 to 9 and covers 0 to 2 and 8 to 10; for
             // width 1 it runs through pixel centres, from 0.5 to 9.5.
             cairo_rectangle(cr, left + w / 2, top + w / 2, right - left - w, bottom - top - w);
             cairo_stroke(cr);
           }
         })
             ? TRUE
             : FALSE;
}

extern "C" BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  auto access = AccessDc(dc, "MoveToEx");
  if (!access) return FALSE;
  // The old position has to be handed out before the next statement replaces it. Nothing is drawn
  // here; LineTo starts from the stored point.
  if (previous != nullptr) *previous = access->state->position;
  access->state->position = POINT{x, y};
  return TRUE;
}

extern "C" BOOL LineTo(HDC dc, int x, int y) {
  return WithTarget(dc, "LineTo", [&](const PixelView& view, DcState& state) {
           // The position moves on before the pen and canvas are tested, so a hollow pen still
           // advances it and the next LineTo starts from (x, y).
           const POINT from = state.position;
           state.position = POINT{x, y};
           const auto pen = Selected(state.pen, ObjectKind::Pen, BLACK_PEN);
           if (pen == nullptr || pen->hollow) return;
           Canvas canvas(view);
           if (!canvas.Ok()) return;
           cairo_t* cr = canvas.Context();
           ApplyClip(cr, state);
           SetCairoColour(cr, pen->colour);
           // Pixels are either set or left alone, as GDI lines are; with antialiasing a slanted
           // line would blend into the background.
           cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
           cairo_set_line_width(cr, pen->penWidth);
           // Through pixel centres; the end point itself is not drawn.
           cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
           cairo_line_to(cr, x + 0.5, y + 0.5);
           cairo_stroke(cr);
         })
             ? TRUE
             : FALSE;
}
