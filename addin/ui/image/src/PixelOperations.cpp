// In-place edits of 32-bit pixels; bytes in the order blue, green, red, alpha.
#include <foundation/logging/Log.h>

#include "PixelRows.h"
#include "ui/image/WLImageUtility.h"

// Edits the pixels of 32-bit images in place, one pass per call. Each edit first asks Is32Bit, and
// a missing image or another depth is logged and left unchanged, with no error to the caller.
WL_LOG_SOURCE("WLImageUtility")

using ui_image::ForEachPixel;

namespace {

bool Is32Bit(const CImage* image, const char* format, int line) {
  if (image != nullptr && !image->IsNull() && image->GetBPP() == 32) return true;
  WL_LOG_AT(Debug, line, format, image == nullptr || image->IsNull() ? 0 : image->GetBPP());
  return false;
}

}  // namespace

void WLImageUtility::ApplyAlpha_32bit(CImage* image) const {
  if (!Is32Bit(image, "ApplyAlpha_32bit - Image is [%d] bit", 266)) return;
  ForEachPixel(*image, [](BYTE* p) {
    // Premultiplies colour by alpha: 200 at alpha 128 becomes 100. A second call would darken the
    // pixels again.
    for (int c = 0; c < 3; ++c) p[c] = static_cast<BYTE>(p[c] * p[3] / 255);
  });
  image->SetHasAlphaChannel(true);
}

void WLImageUtility::SetHasAlphaChannel(CImage* image, bool hasAlpha) const {
  if (image != nullptr) image->SetHasAlphaChannel(hasAlpha);
}

void WLImageUtility::FillAlpha_32bit(CImage* image, BYTE alpha) const {
  if (!Is32Bit(image, "FillAlpha_32bit - Image is [%d] bit", 315)) return;
  ForEachPixel(*image, [alpha](BYTE* p) { p[3] = alpha; });
}

void WLImageUtility::ApplyTransparentColor_32bit(CImage* image, DWORD colour) const {
  if (!Is32Bit(image, "ApplyTransparentColor_32bit - Image is [%d] bit", 350)) return;
  // Blue sits in the low byte here, the reverse of the COLORREF that FillTextureWithColor_32bit
  // takes.
  const BYTE blue = colour & 0xFF;
  const BYTE green = (colour >> 8) & 0xFF;
  const BYTE red = (colour >> 16) & 0xFF;
  ForEachPixel(*image, [=](BYTE* p) {
    // Only an exact match turns transparent, and its colour bytes stay.
    if (p[0] == blue && p[1] == green && p[2] == red) p[3] = 0;
  });
  image->SetHasAlphaChannel(true);
}

void WLImageUtility::FillTextureWithColor_32bit(CImage* image, COLORREF colour, BYTE alpha) const {
  if (!Is32Bit(image, "FillTextureWithColor_32bit - Image is [%d] bit", 389)) return;
  // Scaled once for all pixels: 255 at alpha 128 gives 128. The pixels' own alpha bytes are not
  // written.
  const BYTE blue = static_cast<BYTE>(GetBValue(colour) * alpha / 255);
  const BYTE green = static_cast<BYTE>(GetGValue(colour) * alpha / 255);
  const BYTE red = static_cast<BYTE>(GetRValue(colour) * alpha / 255);
  ForEachPixel(*image, [=](BYTE* p) {
    p[0] = blue;
    p[1] = green;
    p[2] = red;
  });
  image->SetHasAlphaChannel(true);
}
