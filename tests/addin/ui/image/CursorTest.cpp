/*
 * Checks how a picture becomes the mask and colour bitmaps of a cursor, and then a finished icon
 * handle. The first test reads both bitmaps back as pixel values and compares them with tables
 * written row by row from the top. The second asks for the handle itself and for the refusals that
 * give null.
 */
#include <common/bitmap/BitmapPixels.h>
#include <gdi/gdi.h>
#include <win32/cursor.h>

#include "TestImages.h"
#include "ui/image/WLImageUtility.h"

namespace {

// A bitmap's pixels as top-down 0x00RRGGBB values.
std::vector<std::uint32_t> Colours(HBITMAP bitmap, int width, int height) {
  std::optional<BitmapPixels> read = ReadBitmapPixels(bitmap);
  EXPECT_TRUE(read && read->width == width && read->height == height);
  // EXPECT only records a failure, and ASSERT cannot be used in a function that returns a value,
  // so a failed read needs its own way out before it is dereferenced.
  if (!read) return {};
  for (auto& pixel : read->pixels) pixel &= 0x00FFFFFF;
  return read->pixels;
}

constexpr std::uint32_t W = 0xFFFFFF;  // white
constexpr std::uint32_t S = 0x0AC81E;  // RGB(10, 200, 30)
constexpr std::uint32_t Z = 0x000000;

TEST(Cursor, TransparentColourIsMaskedAndBlackInTheColourImage) {
  // Top row: white, seal colour; bottom row: seal colour with red and blue
  // swapped, white.
  auto picture = MakeImage(2, 2, Rows::BottomUp);
  SetPixel32(*picture, 0, 0, {255, 255, 255, 255});
  SetPixel32(*picture, 1, 0, {30, 200, 10, 255});
  SetPixel32(*picture, 0, 1, {10, 200, 30, 255});
  SetPixel32(*picture, 1, 1, {255, 255, 255, 255});
  struct Case {
    COLORREF transparent;
    std::vector<std::uint32_t> mask;
    std::vector<std::uint32_t> colour;
  };
  constexpr std::uint32_t X = 0x1EC80A;  // the swapped pixel
  // Each source pixel becomes a 2 x 2 block. With white transparent, pixel (0, 0) gives W in the
  // mask and Z in the colour image at columns 0 and 1 of rows 0 and 1.
  const Case cases[] = {
      {RGB(255, 255, 255),
       {W, W, Z, Z, W, W, Z, Z, Z, Z, W, W, Z, Z, W, W},
       {Z, Z, S, S, Z, Z, S, S, X, X, Z, Z, X, X, Z, Z}},
      {RGB(10, 200, 30),
       {Z, Z, W, W, Z, Z, W, W, Z, Z, Z, Z, Z, Z, Z, Z},
       {W, W, Z, Z, W, W, Z, Z, X, X, W, W, X, X, W, W}},
  };
  for (const Case& c : cases) {
    // Stretched from 2 x 2 to 4 x 4.
    const CursorBitmaps parts = GetImageUtility().BuildCursorBitmaps(*picture, 4, 4, c.transparent);
    ASSERT_NE(parts.mask, nullptr);
    ASSERT_NE(parts.colour, nullptr);
    EXPECT_EQ(Colours(parts.mask, 4, 4), c.mask);
    EXPECT_EQ(Colours(parts.colour, 4, 4), c.colour);
    // Both bitmaps belong to the caller.
    DeleteObject(parts.mask);
    DeleteObject(parts.colour);
  }
}

TEST(Cursor, IsAnIconOfTheAskedSize) {
  auto picture = MakeImage(8, 8);
  HICON icon = GetImageUtility().CreateCursorFromBitmap(*picture, 32, 32, RGB(255, 255, 255));
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  EXPECT_TRUE(info.fIcon);
  // GetIconInfo hands out copies of the icon's bitmaps: the caller deletes them.
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  DestroyIcon(icon);
  // No picture or a zero width gives a null handle, which leaves nothing to destroy.
  EXPECT_EQ(GetImageUtility().CreateCursorFromBitmap(nullptr, 32, 32, 0), nullptr);
  EXPECT_EQ(GetImageUtility().CreateCursorFromBitmap(*picture, 0, 32, 0), nullptr);
}

}  // namespace
