// What the GDI+ classes share inside the library.
#pragma once

#include <memory>

#include "gdiplus/gdiplus.h"
#include "raster.h"

namespace winsim::gdi {

// False, with a log line naming the caller, until GdiplusStartup ran.
bool GdiplusStarted(const char* caller);

// The pixels of (sx, sy, sw, sh) of the raster (clipped to it; whole
// pixels around the rectangle) with the colour matrix applied; null when
// nothing is left. offsetX/Y give where (sx, sy) lies in the result.
std::shared_ptr<Raster> ExtractPixels(Raster& source, double sx, double sy, double sw, double sh,
                                      const Gdiplus::ColorMatrix* matrix, double& offsetX, double& offsetY);

// Whether the matrix only scales alpha (the opacity matrix); factor gets the scale.
bool IsOpacityMatrix(const Gdiplus::ColorMatrix& matrix, double& factor);

}  // namespace winsim::gdi

namespace Gdiplus {
const CLSID& PngEncoderClsid();
}  // namespace Gdiplus
