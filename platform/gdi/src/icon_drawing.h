// Drawing an icon or cursor: the mask ANDed onto the target, then the
// colour XORed onto it, as the system draws cursors (a white mask pixel
// with a black colour pixel leaves the target as it was).
#pragma once

#include "pixel_view.h"
#include "win32/types.h"

namespace winsim::gdi {

// (x, y) is where the icon's top-left lands in the view. False when the
// bitmaps are not bitmaps.
bool DrawIconOnto(const PixelView& target, int x, int y, HBITMAP mask, HBITMAP colour);

}  // namespace winsim::gdi
