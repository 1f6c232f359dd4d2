// UpdateLayeredWindow: the window shows a copy of the source DC's pixels
// (premultiplied alpha) at the given place and size.
#include <cstring>

#include "dc_state.h"
#include "gdi_log.h"
#include "gdi_objects.h"
#include "win32/window.h"
#include "winsim/internal/windows_view.h"

using namespace winsim::gdi;

// The call runs in three stages: reject bad arguments, move or resize the window if asked, then
// copy the source pixels into the window's surface. A null sourceDc ends it after the second
// stage, so the previous picture stays.
extern "C" BOOL UpdateLayeredWindow(HWND window, HDC screenDc, POINT* position, SIZE* size, HDC sourceDc,
                                    POINT* sourcePoint, COLORREF colourKey, BLENDFUNCTION* blend, DWORD flags) {
  if (!IsWindow(window)) {
    Log().warn("UpdateLayeredWindow: {} is not a window", static_cast<const void*>(window));
    return FALSE;
  }
  if ((flags & ULW_COLORKEY) != 0) {
    Log().warn("UpdateLayeredWindow: colour keys are not modelled");
    return FALSE;
  }
  RECT rect{};
  GetWindowRect(window, &rect);
  // Without a size the window keeps its current one, taken from its rectangle: left 100 and right
  // 420 give a width of 320.
  const int width = size != nullptr ? size->cx : rect.right - rect.left;
  const int height = size != nullptr ? size->cy : rect.bottom - rect.top;
  // Both values are positive and bounded from here on, which the std::size_t casts and the pixel
  // buffer's size below depend on.
  if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) {
    Log().warn("UpdateLayeredWindow: a size of {}x{} is refused", width, height);
    return FALSE;
  }
  if (position != nullptr || size != nullptr) {
    const int x = position != nullptr ? position->x : rect.left;
    const int y = position != nullptr ? position->y : rect.top;
    // SWP_NOZORDER makes the null insert-after handle irrelevant, so only the place and size
    // change.
    SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (sourceDc == nullptr) return TRUE;  // moved only
  auto access = AccessDc(sourceDc, "UpdateLayeredWindow");
  if (!access) return FALSE;
  auto bitmap = access->kind == winsim::internal::DcKind::Memory
                    ? FindObject(access->state->bitmap, ObjectKind::Bitmap)
                    : nullptr;
  if (bitmap == nullptr) {
    Log().warn("UpdateLayeredWindow: the source must be a memory DC with a bitmap");
    return FALSE;
  }
  const PixelView source = bitmap->bitmap.View();
  const POINT from = sourcePoint != nullptr ? *sourcePoint : POINT{0, 0};
  // The source's alpha bytes count only if the flags, the blend's format and a 32-bit source all
  // agree. Otherwise each copied pixel is written as opaque.
  const bool perPixel = (flags & ULW_ALPHA) != 0 && blend != nullptr && (blend->AlphaFormat & AC_SRC_ALPHA) != 0 &&
                        source.bpp == 32 && (flags & ULW_OPAQUE) == 0;
  const BYTE constant = (flags & ULW_ALPHA) != 0 && blend != nullptr && (flags & ULW_OPAQUE) == 0
                            ? blend->SourceConstantAlpha
                            : 255;
  return winsim::internal::WithWindowSurfaceAsIs(window, [&](winsim::internal::WindowSurface& surface) {
           surface.width = width;
           surface.height = height;
           // Filling with zero also clears the old picture, so pixels the loops below skip end up
           // transparent.
           surface.pixels.assign(static_cast<std::size_t>(width) * height, 0);
           surface.layered = true;
           surface.alpha = constant;
           // Rows past the source's edge stay transparent.
           for (int y = 0; y < height; ++y) {
             const int sy = from.y + y;
             if (sy < 0 || sy >= source.height) continue;
             const std::uint8_t* row = source.Row(sy);
             std::uint32_t* out = surface.pixels.data() + static_cast<std::size_t>(y) * width;
             // Whole rows can be copied only if they lie inside the source. With a source 300 wide
             // and from.x 50, a width of 200 fits, since 250 <= 300. A width of 280 does not, so
             // the loop below fills columns 0 to 249 and leaves the rest at zero.
             if (perPixel && from.x >= 0 && from.x + width <= source.width) {
               std::memcpy(out, row + static_cast<std::size_t>(from.x) * 4, static_cast<std::size_t>(width) * 4);
               continue;
             }
             for (int x = 0; x < width; ++x) {
               const int sx = from.x + x;
               if (sx < 0 || sx >= source.width) continue;
               const std::uint8_t* p = row + sx * (source.bpp / 8);
               const std::uint32_t a = perPixel ? p[3] : 255;
               out[x] = (a << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
             }
           }
         })
             ? TRUE
             : FALSE;
}
