#include <vector>

#include "TestImages.h"
#include "ui/image/WLImageUtility.h"

namespace {

// Answers the values in turn, over and over.
WLImageUtility::RandomSource Cycle(std::vector<int> values) {
  return [values, next = std::size_t{0}]() mutable { return values[next++ % values.size()]; };
}

constexpr Bgra kInk{10, 20, 200, 255};
constexpr Bgra kClear{0, 0, 0, 0};

// A 3 x 3 picture with power 99: spread 1, offsets -1..1, and the picture
// shrunk to its top-left pixel, set in the centre.
struct SpreadOneCase {
  std::vector<int> random;  // column draw, then row draw
  int inkX;
  int inkY;
};

TEST(Atomization, EveryPixelComesFromItsRandomNeighbourInBothRowOrders) {
  const SpreadOneCase cases[] = {
      {{1}, 1, 1},     // offsets 0, 0: the shrunk picture as it is
      {{0}, 2, 2},     // -1, -1: each pixel takes its upper-left neighbour
      {{2}, 0, 0},     // +1, +1
      {{2, 0}, 0, 2},  // column +1, row -1: draws are column first
      {{0, 2}, 2, 0},
      {{4, 3}, 1, 2},  // values are taken modulo 3: offsets 0, -1
  };
  for (Rows rows : {Rows::TopDown, Rows::BottomUp}) {
    for (const SpreadOneCase& c : cases) {
      auto image = MakeImage(3, 3, rows);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) SetPixel32(*image, x, y, {1, 1, 1, 255});
      SetPixel32(*image, 0, 0, kInk);
      ASSERT_TRUE(GetImageUtility().ApplyImageAtomization(image.get(), 99, Cycle(c.random)));
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
          EXPECT_EQ(GetPixel32(*image, x, y), (x == c.inkX && y == c.inkY) ? kInk : kClear)
              << "pixel " << x << "," << y << " draws " << c.random[0]
              << (rows == Rows::TopDown ? " top-down" : " bottom-up");
    }
  }
}

TEST(Atomization, ShrinksBy300Over500ForPower99At300Pixels) {
  // Spread 100: the picture is shrunk to 180 x 180 at 60, 60. A random value
  // of 100 gives offset 0, so the shrunk picture shows as it is.
  for (Rows rows : {Rows::TopDown, Rows::BottomUp}) {
    auto image = MakeImage(300, 300, rows);
    FillWithCoordinates(*image);
    ASSERT_TRUE(GetImageUtility().ApplyImageAtomization(image.get(), 99, Cycle({100})));
    struct Sample {
      int x, y;
      Bgra expected;
    };
    const Sample samples[] = {
        {59, 60, kClear},           {60, 59, kClear},          {60, 60, {0, 0, 7, 255}},
        {61, 60, {1, 0, 7, 255}},   {62, 60, {3, 0, 7, 255}},  {64, 61, {6, 1, 7, 255}},
        {239, 239, {42, 42, 7, 255}},  // source 298 = 0x12A: low byte 42
        {240, 100, kClear},         {100, 240, kClear},        {299, 299, kClear}};
    for (const Sample& s : samples)
      EXPECT_EQ(GetPixel32(*image, s.x, s.y), s.expected) << s.x << "," << s.y;
  }
}

TEST(Atomization, SpreadWrapsToItsLowEightBits) {
  // 800 pixels at power 100: trunc(269.36) = 269 wraps to 13, so the margin
  // is 13 pixels (not 269) and the picture 774 pixels wide.
  auto image = MakeImage(800, 800);
  FillWithCoordinates(*image);
  ASSERT_TRUE(GetImageUtility().ApplyImageAtomization(image.get(), 100, Cycle({13})));
  EXPECT_EQ(GetPixel32(*image, 12, 400), kClear);
  EXPECT_EQ(GetPixel32(*image, 13, 400)[3], 255);
  EXPECT_EQ(GetPixel32(*image, 786, 400)[3], 255);
  EXPECT_EQ(GetPixel32(*image, 787, 400), kClear);
  EXPECT_EQ(GetPixel32(*image, 400, 12), kClear);
  EXPECT_EQ(GetPixel32(*image, 400, 13)[3], 255);
}

TEST(Atomization, ZeroSpreadOrPowerLeavesThePicture) {
  for (BYTE power : {BYTE{0}, BYTE{2}}) {  // 2 x 100 / 297 < 1
    auto image = MakeImage(100, 50, Rows::BottomUp);
    FillWithCoordinates(*image);
    ASSERT_TRUE(GetImageUtility().ApplyImageAtomization(image.get(), power, Cycle({12345})));
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 100; ++x)
        ASSERT_EQ(GetPixel32(*image, x, y), (Bgra{static_cast<BYTE>(x), static_cast<BYTE>(y), 7, 255}));
  }
}

TEST(Atomization, OnlyThirtyTwoBitPictures) {
  auto image = MakeImage(10, 10, Rows::TopDown, 24);
  EXPECT_FALSE(GetImageUtility().ApplyImageAtomization(image.get(), 50));
  EXPECT_TRUE(GetImageUtility().ApplyImageAtomization(image.get(), 0));
  // The default source works on its own too.
  auto picture = MakeImage(64, 64);
  FillWithCoordinates(*picture);
  EXPECT_TRUE(GetImageUtility().ApplyImageAtomization(picture.get(), 255));
}

}  // namespace
