/*
 * Checks cutting a picture into 32-bit pieces, by ratio or by pixel rectangle, and copying a
 * picture to 32 bits. The sources are filled so that blue and green hold each pixel's own column
 * and row, so one pixel read from a piece shows where it was cut. Refused sets must leave the
 * caller's list as it was.
 */
#include "TestImages.h"
#include "ui/image/WLImageUtility.h"

namespace {

using Pieces = std::vector<ImagePiece>;
using Images = std::vector<std::unique_ptr<CImage>>;

TEST(Cutting, RatiosOfA201PixelPictureGiveHundredPixelHalves) {
  for (Rows rows : {Rows::TopDown, Rows::BottomUp}) {
    auto image = MakeImage(201, 100, rows);
    FillWithCoordinates(*image);
    Images out;
    // Half of 201 is 100.5, truncated to 100 both as the width and as the second piece's start.
    // The pieces cover columns 0 to 99 and 100 to 199, and column 200 is in neither. A height
    // ratio of 0 means the full height.
    ASSERT_TRUE(GetImageUtility().CutImageByRatios(*image, {{0, 0, 0.5f, 0}, {0.5f, 0, 0.5f, 0}}, out));
    ASSERT_EQ(out.size(), 2u);
    for (const auto& piece : out) {
      EXPECT_EQ(piece->GetWidth(), 100);
      EXPECT_EQ(piece->GetHeight(), 100);
      EXPECT_EQ(piece->GetBPP(), 32);
      EXPECT_TRUE(piece->HasAlphaChannel());
    }
    EXPECT_EQ(GetPixel32(*out[0], 0, 0), (Bgra{0, 0, 7, 255}));
    EXPECT_EQ(GetPixel32(*out[0], 99, 99), (Bgra{99, 99, 7, 255}));
    EXPECT_EQ(GetPixel32(*out[1], 0, 0), (Bgra{100, 0, 7, 255}));
    EXPECT_EQ(GetPixel32(*out[1], 99, 42), (Bgra{199, 42, 7, 255}));
  }
}

TEST(Cutting, PixelPiecesAreTruncatedAndCutAtTheEdge) {
  auto image = MakeImage(50, 40, Rows::BottomUp);
  FillWithCoordinates(*image);
  struct Case {
    ImagePiece piece;
    int width, height;
    Bgra topLeft;
  };
  // Position and size are truncated separately: 10.7 and 20.9 give column 10 and width 20, whereas
  // truncating the right edge, 31.6, would give 21.
  const Case cases[] = {
      {{10.7f, 5.2f, 20.9f, 10.5f}, 20, 10, {10, 5, 7, 255}},
      {{0, 0, 0, 0}, 50, 40, {0, 0, 7, 255}},        // 0: the full size
      {{40, 30, 100, 100}, 10, 10, {40, 30, 7, 255}},  // past both edges: cut there
      {{49, 0, 0, 0}, 1, 40, {49, 0, 7, 255}},        // full width from the last column
  };
  for (const Case& c : cases) {
    Images out;
    ASSERT_TRUE(GetImageUtility().CutImage32(*image, {c.piece}, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->GetWidth(), c.width);
    EXPECT_EQ(out[0]->GetHeight(), c.height);
    EXPECT_EQ(GetPixel32(*out[0], 0, 0), c.topLeft);
    // The last pixel proves the extent: a piece from column 40, cut to width 10, must end with
    // blue 49.
    EXPECT_EQ(GetPixel32(*out[0], c.width - 1, c.height - 1),
              (Bgra{static_cast<BYTE>(c.topLeft[0] + c.width - 1), static_cast<BYTE>(c.topLeft[1] + c.height - 1), 7, 255}));
  }
}

TEST(Cutting, UnusablePiecesSpoilTheSetAndLeaveTheListAlone) {
  auto image = MakeImage(50, 40);
  const Pieces cases[] = {
      {},
      {{0, 0, -5, 10}},
      {{0, 0, 10, -1}},
      {{-1, 0, 10, 10}},
      {{0, 0, 10, 10}, {50, 0, 10, 10}},  // starts past the right edge
      {{0, 40, 10, 10}},
      {{0, 0, std::numeric_limits<float>::quiet_NaN(), 10}},
  };
  for (const Pieces& pieces : cases) {
    Images out;
    // One image is already in the list, so a call that clears it or appends the good pieces before
    // failing shows up in the size.
    out.push_back(MakeImage(1, 1));
    EXPECT_FALSE(GetImageUtility().CutImage32(*image, pieces, out));
    EXPECT_EQ(out.size(), 1u);
  }
  auto rgb = MakeImage(50, 40, Rows::TopDown, 24);
  Images out;
  EXPECT_FALSE(GetImageUtility().CutImage32(*rgb, {{0, 0, 10, 10}}, out));
}

TEST(Conversion, CopyTo32bitKeepsColoursAndMakesEveryPixelOpaque) {
  auto rgb = MakeImage(3, 2, Rows::BottomUp, 24);
  const BYTE colour[3] = {30, 200, 10};
  std::memcpy(PixelAt(*rgb, 2, 1), colour, 3);
  // Ownership is given up before the call because it works on the raw pointer; whatever the
  // pointer holds afterwards is taken back below.
  CImage* image = rgb.release();
  ASSERT_TRUE(GetImageUtility().CloneInPlace(image));
  std::unique_ptr<CImage> owned(image);
  EXPECT_EQ(owned->GetBPP(), 32);
  EXPECT_TRUE(owned->HasAlphaChannel());
  EXPECT_EQ(GetPixel32(*owned, 2, 1), (Bgra{30, 200, 10, 255}));
  EXPECT_EQ(GetPixel32(*owned, 0, 0), (Bgra{0, 0, 0, 255}));

  auto transparent = MakeImage(2, 2);
  // Alpha 0 must become 255 while the colour bytes stay as they are.
  SetPixel32(*transparent, 1, 1, {1, 2, 3, 0});
  std::unique_ptr<CImage> copy;
  ASSERT_TRUE(GetImageUtility().CopyTo32bit(*transparent, copy));
  EXPECT_EQ(GetPixel32(*copy, 1, 1), (Bgra{1, 2, 3, 255}));
}

}  // namespace
