/*
 * Checks the operations that rewrite a 32-bit picture's pixels in place: premultiplying, making
 * one colour transparent, filling with a colour and setting alpha. Most tests hand a table of
 * before and after pixels and a lambda to one helper, which runs the lambda on images of both row
 * orders. The last test shows that the same operations do nothing to a 24-bit picture.
 */
#include "TestImages.h"
#include "ui/image/WLImageUtility.h"

namespace {

// Bytes are in memory order, blue first, so {30, 200, 10, 255} is red 10, green 200 and blue 30.
struct PixelCase {
  Bgra before;
  Bgra after;
};

// Runs one operation over a row of pixels, on images stored either way up.
template <typename Operation>
void ExpectPixels(const std::vector<PixelCase>& cases, Operation operation) {
  for (Rows rows : {Rows::TopDown, Rows::BottomUp}) {
    // Each case gets its own column, repeated in two rows, so an operation that stops after one
    // row or steps the wrong way through a bottom-up image fails.
    auto image = MakeImage(static_cast<int>(cases.size()), 2, rows);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SetPixel32(*image, static_cast<int>(i), 0, cases[i].before);
      SetPixel32(*image, static_cast<int>(i), 1, cases[i].before);
    }
    // A 32-bit image is created with the flag set. It is cleared here so that a lambda finding it
    // set knows the operation did it.
    image->SetHasAlphaChannel(false);
    operation(image.get());
    for (std::size_t i = 0; i < cases.size(); ++i)
      for (int y = 0; y < 2; ++y)
        EXPECT_EQ(GetPixel32(*image, static_cast<int>(i), y), cases[i].after)
            << "case " << i << " row " << y << (rows == Rows::TopDown ? " top-down" : " bottom-up");
  }
}

TEST(PixelOperations, ApplyAlphaPremultipliesEachColourByAlpha) {
  // Results are colour * alpha / 255, rounded down: 200 * 128 / 255 is 100.4 and gives 100, and 30
  // * 254 / 255 is 29.9 and gives 29.
  ExpectPixels({{{200, 100, 50, 128}, {100, 50, 25, 128}},
                {{255, 255, 255, 0}, {0, 0, 0, 0}},
                {{255, 255, 255, 255}, {255, 255, 255, 255}},
                {{30, 200, 10, 254}, {29, 199, 9, 254}},
                {{30, 200, 10, 1}, {0, 0, 0, 1}}},
               [](CImage* image) {
                 GetImageUtility().ApplyAlpha_32bit(image);
                 EXPECT_TRUE(image->HasAlphaChannel());
               });
}

TEST(PixelOperations, TransparentColourMatchesExactlyAndReadsRedHighest) {
  // White: only pure white turns transparent.
  ExpectPixels({{{255, 255, 255, 255}, {255, 255, 255, 0}},
                {{254, 255, 255, 255}, {254, 255, 255, 255}},
                {{255, 255, 254, 200}, {255, 255, 254, 200}},
                {{0, 0, 0, 255}, {0, 0, 0, 255}}},
               [](CImage* image) {
                 GetImageUtility().ApplyTransparentColor_32bit(image, 0xFFFFFF);
                 EXPECT_TRUE(image->HasAlphaChannel());
               });
  // 0xRRGGBB with red 10, green 200, blue 30: the swapped pixel keeps its alpha.
  ExpectPixels({{{30, 200, 10, 255}, {30, 200, 10, 0}}, {{10, 200, 30, 255}, {10, 200, 30, 255}}},
               [](CImage* image) { GetImageUtility().ApplyTransparentColor_32bit(image, 0x0AC81E); });
}

TEST(PixelOperations, TextureColourTakesAColorrefScaledByLevel) {
  // RGB(10, 200, 30): red lowest in the COLORREF, so blue 30, green 200, red 10.
  ExpectPixels({{{1, 2, 3, 4}, {30, 200, 10, 4}}, {{255, 255, 255, 0}, {30, 200, 10, 0}}},
               [](CImage* image) {
                 GetImageUtility().FillTextureWithColor_32bit(image, RGB(10, 200, 30), 255);
                 EXPECT_TRUE(image->HasAlphaChannel());
               });
  // Level 128 scales like alpha does: 30, 200 and 10 become 15, 100 and 5. The pixel's own alpha,
  // 99, plays no part and is kept.
  ExpectPixels({{{1, 2, 3, 99}, {15, 100, 5, 99}}},
               [](CImage* image) { GetImageUtility().FillTextureWithColor_32bit(image, RGB(10, 200, 30), 128); });
  // 0xFF in the lowest byte of a COLORREF is pure red, which lands in the third byte of the pixel.
  ExpectPixels({{{9, 9, 9, 9}, {0, 0, 255, 9}}},
               [](CImage* image) { GetImageUtility().FillTextureWithColor_32bit(image, 0x000000FF, 255); });
}

TEST(PixelOperations, FillAlphaSetsOnlyAlpha) {
  ExpectPixels({{{1, 2, 3, 4}, {1, 2, 3, 77}}, {{0, 0, 0, 255}, {0, 0, 0, 77}}},
               [](CImage* image) { GetImageUtility().FillAlpha_32bit(image, 77); });
}

TEST(PixelOperations, OtherDepthsAreLeftUnchanged) {
  auto image = MakeImage(2, 1, Rows::TopDown, 24);
  // Two 24-bit pixels fill six bytes. All of them are 0xFF, so the pixels equal the transparent
  // colour used below, and an alpha of 0 written among them would show.
  std::memset(PixelAt(*image, 0, 0), 0xFF, 6);
  WLImageUtility& utility = GetImageUtility();
  utility.ApplyAlpha_32bit(image.get());
  utility.FillAlpha_32bit(image.get(), 0);
  utility.ApplyTransparentColor_32bit(image.get(), 0xFFFFFF);
  utility.FillTextureWithColor_32bit(image.get(), RGB(1, 2, 3), 255);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(PixelAt(*image, 0, 0)[i], 0xFF);
  EXPECT_FALSE(image->HasAlphaChannel());
  // Setting the flag directly works at this depth too, unlike the pixel operations, which left it
  // unset.
  utility.SetHasAlphaChannel(image.get(), true);
  EXPECT_TRUE(image->HasAlphaChannel());
}

}  // namespace
