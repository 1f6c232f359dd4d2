/*
 * Loads bitmaps from the probe module and from a file, and checks their size and pixels against
 * one 3 by 2 pattern. ExpectSwatch makes the comparison for the successful loads and deletes the
 * bitmap, so a caller gives up its handle and must not use it again.
 */
#include <common/bitmap/BitmapPixels.h>
#include <gdi/gdi.h>

#include "ProbeModule.h"

namespace {

using LoadImages = ProbeModule;

// The bitmap's pixels as top-down 0x00RRGGBB values.
std::vector<std::uint32_t> Pixels(HBITMAP bitmap, int width, int height) {
  std::optional<BitmapPixels> read = ReadBitmapPixels(bitmap);
  // ASSERT macros need a function that returns void, so a failed read is recorded here and then
  // returned as an empty vector, which also fails the caller's comparison.
  EXPECT_TRUE(read && read->width == width && read->height == height);
  if (!read) return {};
  // Clears the top byte, so that 0xFF0AC81E and 0x000AC81E count as the same colour.
  for (auto& pixel : read->pixels) pixel &= 0x00FFFFFF;
  return read->pixels;
}

void ExpectSwatch(HBITMAP bitmap) {
  ASSERT_NE(bitmap, nullptr);
  BITMAP shape{};
  ASSERT_NE(GetObjectW(bitmap, sizeof shape, &shape), 0);
  EXPECT_EQ(shape.bmWidth, 3);
  EXPECT_EQ(shape.bmHeight, 2);
  const std::vector<std::uint32_t> expected = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x0AC81E};
  EXPECT_EQ(Pixels(bitmap, 3, 2), expected);
  DeleteObject(bitmap);
}

TEST_F(LoadImages, BitmapResourcesKeepTheirPixelsAndRowOrder) {
  ExpectSwatch(static_cast<HBITMAP>(
      LoadImageW(module_, MAKEINTRESOURCEW(130), IMAGE_BITMAP, 0, 0, LR_DEFAULTSIZE | LR_LOADMAP3DCOLORS)));
  ExpectSwatch(LoadBitmapW(module_, MAKEINTRESOURCEW(130)));
}

TEST_F(LoadImages, BitmapFilesLoadWithLoadFromFile) {
  const std::u16string path = winsim::Utf8ToUtf16(std::string(RESOURCE_DATA_DIR) + "/swatch.bmp");
  ExpectSwatch(static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
}

TEST_F(LoadImages, WhatIsNotModelledOrMissingFails) {
  EXPECT_EQ(LoadImageW(module_, MAKEINTRESOURCEW(131), IMAGE_BITMAP, 0, 0, 0), nullptr);
  EXPECT_EQ(LoadImageW(module_, MAKEINTRESOURCEW(130), IMAGE_ICON, 0, 0, 0), nullptr);
  EXPECT_EQ(LoadImageW(module_, MAKEINTRESOURCEW(130), IMAGE_BITMAP, 0, 0, LR_SHARED), nullptr);
  // The bitmap is 3 by 2, so 32 by 32 would need scaling.
  EXPECT_EQ(LoadImageW(module_, MAKEINTRESOURCEW(130), IMAGE_BITMAP, 32, 32, 0), nullptr);
  // Bytes that are no bitmap: an RCDATA file passed off as a BMP.
  const std::u16string notBmp = winsim::Utf8ToUtf16(std::string(RESOURCE_DATA_DIR) + "/blob.bin");
  EXPECT_EQ(LoadImageW(nullptr, notBmp.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

}  // namespace
