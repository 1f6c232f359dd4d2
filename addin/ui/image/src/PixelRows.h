// Row access to a CImage's pixels, whichever way up its rows are stored.
#pragma once

#include <atlimage/CImage.h>

#include <cstdint>

namespace ui_image {

inline BYTE* Row(CImage& image, int y) {
  return static_cast<BYTE*>(image.GetBits()) + static_cast<std::ptrdiff_t>(y) * image.GetPitch();
}

inline const BYTE* Row(const CImage& image, int y) {
  return static_cast<const BYTE*>(image.GetBits()) + static_cast<std::ptrdiff_t>(y) * image.GetPitch();
}

// Calls edit(pixel) for every 4-byte pixel (blue, green, red, alpha).
template <typename Edit>
void ForEachPixel(CImage& image, Edit edit) {
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  for (int y = 0; y < height; ++y) {
    BYTE* pixel = Row(image, y);
    for (int x = 0; x < width; ++x, pixel += 4) edit(pixel);
  }
}

}  // namespace ui_image
