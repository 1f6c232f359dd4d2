// Small 32-bit pictures for pixel tables, top-down or bottom-up.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include <atlimage/CImage.h>

using Bgra = std::array<BYTE, 4>;  // blue, green, red, alpha

enum class Rows { TopDown, BottomUp };

inline std::unique_ptr<CImage> MakeImage(int width, int height, Rows rows = Rows::TopDown, int bpp = 32) {
  auto image = std::make_unique<CImage>();
  EXPECT_TRUE(image->Create(width, rows == Rows::TopDown ? -height : height, bpp,
                            bpp == 32 ? CImage::createAlphaChannel : 0));
  return image;
}

inline BYTE* PixelAt(CImage& image, int x, int y) {
  return static_cast<BYTE*>(image.GetBits()) + static_cast<std::ptrdiff_t>(y) * image.GetPitch() +
         static_cast<std::ptrdiff_t>(x) * (image.GetBPP() / 8);
}

inline void SetPixel32(CImage& image, int x, int y, Bgra value) { std::memcpy(PixelAt(image, x, y), value.data(), 4); }

inline Bgra GetPixel32(CImage& image, int x, int y) {
  Bgra value{};
  std::memcpy(value.data(), PixelAt(image, x, y), 4);
  return value;
}

// Every pixel a value telling where it came from: blue = x, green = y (low
// bytes), red = 7 and alpha 255.
inline void FillWithCoordinates(CImage& image) {
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      SetPixel32(image, x, y, {static_cast<BYTE>(x), static_cast<BYTE>(y), 7, 255});
}
