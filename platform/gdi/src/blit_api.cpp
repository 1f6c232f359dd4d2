// Blits between DCs and single pixels. Every rectangle is clipped to the
// source's pixels first, so a blit past a bitmap's edge copies what exists
// and never reads outside it.
#include <cstring>
#include <vector>

#include "dc_state.h"
#include "gdi_log.h"
#include "gdi_objects.h"

using namespace winsim::gdi;
using winsim::internal::DcKind;

namespace {

// The source's pixels: a memory DC's bitmap directly, anything else (a
// window or the screen, which are locked while drawn) as a copy.
struct SourcePixels {
  // Points into `copy` or into the bitmap held by `keep`, so it must not be used after this struct
  // is gone.
  PixelView view;
  // Stays empty when a memory DC's bitmap is read in place.
  std::vector<std::uint32_t> copy;
  // Holds a reference so that the bitmap's pixels outlive the blit even if its handle is deleted
  // meanwhile.
  std::shared_ptr<GdiObject> keep;
};

// Tries the cheapest route first: a bitmap in place, then the composed screen, then a copy of the
// DC's own target. `out` is usable only when this returns true.
bool ReadSource(HDC source, HDC dest, const char* caller, SourcePixels& out) {
  auto access = AccessDc(source, caller);
  if (!access) return false;
  if (access->kind == DcKind::Memory) {
    out.keep = FindObject(access->state->bitmap, ObjectKind::Bitmap);
    if (out.keep == nullptr) return false;
    out.view = out.keep->bitmap.View();
    // A DC blitted onto itself goes on to the copy below. Read in place, an overlapping move could
    // pick up pixels it had already overwritten.
    if (source != dest) return true;
  }
  if (IsScreenDc(access->kind, access->window)) {
    // A blit from the screen captures what it shows, windows included.
    ScreenImage screen = ComposeScreen();
    // The pixels are moved before their address is taken, so the view points at the buffer that
    // stays in `out`.
    out.copy = std::move(screen.pixels);
    out.view = PixelView{reinterpret_cast<std::uint8_t*>(out.copy.data()),
                         static_cast<std::ptrdiff_t>(screen.width) * 4, screen.width, screen.height, 32};
    return true;
  }
  // The target's view is used only inside this callback, so the pixels are copied out here and the
  // blit later works without it.
  return WithTarget(source, caller, [&](const PixelView& view, DcState&) {
    out.copy.resize(static_cast<std::size_t>(view.width) * view.height);
    for (int y = 0; y < view.height; ++y) {
      auto* row = reinterpret_cast<std::uint8_t*>(out.copy.data() + static_cast<std::size_t>(y) * view.width);
      if (view.bpp == 32) {
        std::memcpy(row, view.Row(y), static_cast<std::size_t>(view.width) * 4);
      } else {
        // 24-bit pixels are widened to 32 and made opaque, so what follows sees one format from
        // this route.
        for (int x = 0; x < view.width; ++x) {
          const std::uint8_t* p = view.Row(y) + 3 * x;
          row[4 * x] = p[0];
          row[4 * x + 1] = p[1];
          row[4 * x + 2] = p[2];
          row[4 * x + 3] = 255;
        }
      }
    }
    // Set after the resize, which may move the buffer. Rows in the copy are packed, so the pitch
    // is four bytes times the width.
    out.view = PixelView{reinterpret_cast<std::uint8_t*>(out.copy.data()), static_cast<std::ptrdiff_t>(view.width) * 4,
                         view.width, view.height, 32};
  });
}

// Copy replaces the target's pixels, alpha included; Blend lays the source over them.
enum class BlitMode { Copy, Blend };

// Shared by the copying and blending entries. The source is read completely before the target is
// opened, so a blit within one window does not need both at once. Rectangles are doubles because
// clipping a scaled blit can leave fractional edges: at a scale of 1.5, cutting one source pixel
// moves the target edge by 1.5.
BOOL Blit(const char* caller, HDC dest, double dx, double dy, double dw, double dh, HDC source, double sx, double sy,
          double sw, double sh, BlitMode mode, BLENDFUNCTION blend = {}) {
  SourcePixels pixels;
  if (!ReadSource(source, dest, caller, pixels)) return FALSE;
  if (dw < 0 || dh < 0 || sw < 0 || sh < 0) {
    Log().warn("{}: negative sizes ({}x{} from {}x{}) draw nothing", caller, dw, dh, sw, sh);
    return FALSE;
  }
  // A rectangle wholly outside the source leaves nothing to draw, which counts as success.
  if (!ClipToSource(dx, dy, dw, dh, sx, sy, sw, sh, pixels.view.width, pixels.view.height)) return TRUE;
  // Without AC_SRC_ALPHA the source's fourth byte carries no meaning for a blend, so it is taken
  // as opaque. Copy mode leaves this false.
  const bool opaqueSource = mode == BlitMode::Blend && (blend.AlphaFormat & AC_SRC_ALPHA) == 0;
  return WithTarget(dest, caller, [&](const PixelView& view, DcState& state) {
           Canvas canvas(view);
           SourceImage image(pixels.view, opaqueSource);
           if (!canvas.Ok() || !image.Ok()) return;
           cairo_t* cr = canvas.Context();
           ApplyClip(cr, state);
           cairo_pattern_t* pattern = image.Pattern(dx, dy, dw, dh, sx, sy, sw, sh);
           const bool scaled = dw != sw || dh != sh;
           // Copies use the nearest pixel even when stretched, so they add no mixed colours.
           // Blends are smoothed, but only when the size changes.
           cairo_pattern_set_filter(pattern, mode == BlitMode::Copy || !scaled ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
           cairo_set_source(cr, pattern);
           cairo_rectangle(cr, dx, dy, dw, dh);
           if (mode == BlitMode::Copy) {
             // SOURCE overwrites instead of blending, so a transparent source pixel also replaces
             // what was there.
             cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
             cairo_fill(cr);
           } else {
             // cairo_paint_with_alpha covers the whole clip, so the rectangle has to become part
             // of the clip first.
             cairo_clip(cr);
             cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
             // The constant alpha scales the per-pixel alpha: 255 leaves it unchanged, 51 keeps a
             // fifth of it.
             cairo_paint_with_alpha(cr, blend.SourceConstantAlpha / 255.0);
           }
           // cairo_set_source took its own reference; this gives up the one held here.
           cairo_pattern_destroy(pattern);
         })
             ? TRUE
             : FALSE;
}

// Needs no source DC, and respects the target's clip as Blit does.
BOOL FillWith(const char* caller, HDC dest, int x, int y, int width, int height, COLORREF colour) {
  return WithTarget(dest, caller, [&](const PixelView& view, DcState& state) {
           Canvas canvas(view);
           if (!canvas.Ok()) return;
           ApplyClip(canvas.Context(), state);
           SetCairoColour(canvas.Context(), colour);
           cairo_rectangle(canvas.Context(), x, y, width, height);
           cairo_fill(canvas.Context());
         })
             ? TRUE
             : FALSE;
}

}  // namespace

extern "C" BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop) {
  // The flag is dropped so that SRCCOPY combined with it still matches below. A screen source
  // includes the windows either way.
  rop &= ~CAPTUREBLT;
  // These two operations ignore the source, so its handle may be null here.
  if (rop == BLACKNESS || rop == WHITENESS) {
    return FillWith("BitBlt", dest, x, y, width, height, rop == BLACKNESS ? RGB(0, 0, 0) : RGB(255, 255, 255));
  }
  if (rop != SRCCOPY) {
    Log().warn("BitBlt: raster operation {:#x} is not modelled", rop);
    return FALSE;
  }
  return Blit("BitBlt", dest, x, y, width, height, source, xSource, ySource, width, height, BlitMode::Copy);
}

extern "C" BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
                           int widthSource, int heightSource, DWORD rop) {
  rop &= ~CAPTUREBLT;
  if (rop != SRCCOPY) {
    Log().warn("StretchBlt: raster operation {:#x} is not modelled", rop);
    return FALSE;
  }
  // Checked before Blit so that the warning names mirroring and the source is not read for
  // nothing.
  if (width < 0 || height < 0 || widthSource < 0 || heightSource < 0) {
    Log().warn("StretchBlt: mirrored blits are not modelled");
    return FALSE;
  }
  return Blit("StretchBlt", dest, x, y, width, height, source, xSource, ySource, widthSource, heightSource,
              BlitMode::Copy);
}

extern "C" BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
                           int widthSource, int heightSource, BLENDFUNCTION blend) {
  if (blend.BlendOp != AC_SRC_OVER || blend.BlendFlags != 0) {
    Log().warn("AlphaBlend: only AC_SRC_OVER is defined");
    return FALSE;
  }
  // With AC_SRC_ALPHA set, the source's colours are expected to be premultiplied by their alpha.
  return Blit("AlphaBlend", dest, x, y, width, height, source, xSource, ySource, widthSource, heightSource,
              BlitMode::Blend, blend);
}

extern "C" BOOL GdiAlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
                              int widthSource, int heightSource, BLENDFUNCTION blend) {
  return AlphaBlend(dest, x, y, width, height, source, xSource, ySource, widthSource, heightSource, blend);
}

// The answer stays CLR_INVALID when the DC is not usable, the point lies outside the target or the
// clip excludes it.
extern "C" COLORREF GetPixel(HDC dc, int x, int y) {
  COLORREF colour = CLR_INVALID;
  WithTarget(dc, "GetPixel", [&](const PixelView& view, DcState& state) {
    if (x < 0 || y < 0 || x >= view.width || y >= view.height || !InsideClip(state, x, y)) return;
    const std::uint8_t* p = view.Row(y) + x * (view.bpp / 8);
    // Pixels are stored blue, green, red, so the bytes are read in reverse order for RGB.
    colour = RGB(p[2], p[1], p[0]);
  });
  return colour;
}

extern "C" COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
  COLORREF set = CLR_INVALID;
  WithTarget(dc, "SetPixel", [&](const PixelView& view, DcState& state) {
    if (x < 0 || y < 0 || x >= view.width || y >= view.height || !InsideClip(state, x, y)) return;
    std::uint8_t* p = view.Row(y) + x * (view.bpp / 8);
    p[0] = GetBValue(colour);
    p[1] = GetGValue(colour);
    p[2] = GetRValue(colour);
    // A plain colour has no alpha, so the pixel is made opaque; otherwise it could vanish when the
    // bitmap is blended later.
    if (view.bpp == 32) p[3] = 255;
    // Returns the colour as written, without the top byte of the COLORREF.
    set = colour & 0xFFFFFFu;
  });
  return set;
}
