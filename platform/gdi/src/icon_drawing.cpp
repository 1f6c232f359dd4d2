/*
 * Draws an icon or cursor onto a device context by combining its mask and colour bitmaps with the
 * pixels already there. DrawIconEx fetches the two bitmaps, lets WithTarget supply the pixel view,
 * has DrawIconOnto do the blending and then deletes the bitmaps. Pixels outside the view are
 * skipped.
 */
#include "icon_drawing.h"

#include "dc_state.h"
#include "gdi_log.h"
#include "gdi_objects.h"
#include "win32/cursor.h"

namespace winsim::gdi {

bool DrawIconOnto(const PixelView& target, int x, int y, HBITMAP mask, HBITMAP colour) {
  const auto maskObject = FindObject(mask, ObjectKind::Bitmap);
  const auto colourObject = colour == nullptr ? nullptr : FindObject(colour, ObjectKind::Bitmap);
  if (maskObject == nullptr || (colour != nullptr && colourObject == nullptr)) return false;
  const PixelView maskView = maskObject->bitmap.View();
  // Without a colour bitmap the mask holds both halves, AND above XOR.
  const bool stacked = colourObject == nullptr;
  const PixelView colourView = stacked ? maskView : colourObject->bitmap.View();
  // A 32x64 mask without a colour bitmap is a 32x32 icon: row 0 takes its AND bits from row 0 and
  // its XOR bits from row 32.
  const int height = stacked ? maskView.height / 2 : maskView.height;
  const int bytes = target.bpp / 8;
  for (int row = 0; row < height; ++row) {
    const int ty = y + row;
    if (ty < 0 || ty >= target.height) continue;
    const auto* andRow = reinterpret_cast<const std::uint32_t*>(maskView.Row(row));
    const auto* xorRow = reinterpret_cast<const std::uint32_t*>(colourView.Row(stacked ? row + height : row));
    for (int column = 0; column < maskView.width && column < colourView.width; ++column) {
      const int tx = x + column;
      if (tx < 0 || tx >= target.width) continue;
      std::uint8_t* pixel = target.Row(ty) + static_cast<std::ptrdiff_t>(tx) * bytes;
      const std::uint32_t andBits = andRow[column];
      const std::uint32_t xorBits = xorRow[column];
      // Only three channels change, so a fourth byte in the target keeps its value. An AND byte of
      // FF with an XOR byte of FF inverts: 30 becomes CF.
      for (int channel = 0; channel < 3; ++channel)
        pixel[channel] = static_cast<std::uint8_t>((pixel[channel] & (andBits >> (8 * channel))) ^ (xorBits >> (8 * channel)));
    }
  }
  return true;
}

}  // namespace winsim::gdi

using namespace winsim::gdi;

extern "C" BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH background,
                           UINT flags) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) {
    Log().warn("DrawIconEx: {} is not an icon or cursor", static_cast<const void*>(icon));
    return FALSE;
  }
  if (step != 0 || background != nullptr || (flags & ~static_cast<UINT>(DI_NORMAL)) != 0 || width != 0 || height != 0)
    Log().warn("DrawIconEx: sizes, steps, backgrounds and flags other than DI_NORMAL are not modelled; drawn as is");
  // Stays false if the drawing callback does not run, so the call then returns FALSE.
  bool drawn = false;
  if (info.hbmMask != nullptr) {
    WithTarget(dc, "DrawIconEx", [&](const PixelView& view, DcState&) {
      drawn = DrawIconOnto(view, x, y, info.hbmMask, info.hbmColor);
    });
    // GetIconInfo hands over bitmaps that the caller owns, so each call would leak them without
    // this, whether or not anything was drawn.
    DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  } else {
    Log().warn("DrawIconEx: the system's own cursors have no pictures here");
  }
  return drawn ? TRUE : FALSE;
}
