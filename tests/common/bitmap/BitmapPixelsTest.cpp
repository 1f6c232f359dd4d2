// Reading a bitmap back: any orientation and depth comes back as 32-bit
// rows, top row first; what is no bitmap gives nothing.
#include <gtest/gtest.h>

#include <common/bitmap/BitmapPixels.h>

namespace {

// A 2x2 section with top-left red and bottom-right blue, in the given
// orientation and depth.
HBITMAP Swatch(bool bottomUp, int bpp) {
  BITMAPINFO info = TopDown32BitInfo(2, 2);
  if (bottomUp) info.bmiHeader.biHeight = 2;
  info.bmiHeader.biBitCount = static_cast<WORD>(bpp);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  const int bytes = bpp / 8;
  const int stride = ((2 * bytes + 3) / 4) * 4;
  auto* rows = static_cast<BYTE*>(bits);
  BYTE* top = rows + (bottomUp ? stride : 0);
  BYTE* bottom = rows + (bottomUp ? 0 : stride);
  top[2] = 0xFF;             // red of (0, 0)
  bottom[bytes + 0] = 0xFF;  // blue of (1, 1)
  return bitmap;
}

TEST(BitmapPixels, RowsComeBackTopFirstAs32BitValues) {
  struct Case {
    bool bottomUp;
    int bpp;
  };
  for (const Case c : {Case{false, 32}, Case{true, 32}, Case{false, 24}, Case{true, 24}}) {
    HBITMAP bitmap = Swatch(c.bottomUp, c.bpp);
    ASSERT_NE(bitmap, nullptr);
    const std::optional<BitmapPixels> read = ReadBitmapPixels(bitmap);
    ASSERT_TRUE(read) << c.bpp << (c.bottomUp ? " bottom-up" : " top-down");
    EXPECT_EQ(read->width, 2);
    EXPECT_EQ(read->height, 2);
    ASSERT_EQ(read->pixels.size(), 4u);
    EXPECT_EQ(read->pixels[0] & 0x00FFFFFFu, 0xFF0000u) << c.bpp << (c.bottomUp ? " bottom-up" : " top-down");
    EXPECT_EQ(read->pixels[1] & 0x00FFFFFFu, 0u);
    EXPECT_EQ(read->pixels[3] & 0x00FFFFFFu, 0x0000FFu) << c.bpp << (c.bottomUp ? " bottom-up" : " top-down");
    DeleteObject(bitmap);
  }
}

TEST(BitmapPixels, WhatIsNoBitmapGivesNothing) {
  EXPECT_FALSE(ReadBitmapPixels(nullptr));
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  EXPECT_FALSE(ReadBitmapPixels(reinterpret_cast<HBITMAP>(brush)));
  DeleteObject(brush);
  HBITMAP gone = Swatch(false, 32);
  DeleteObject(gone);
  EXPECT_FALSE(ReadBitmapPixels(gone));
}

}  // namespace
