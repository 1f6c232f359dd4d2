/*
 * Checks conversions between points, centimetres and pixels at 96 and 120 dpi, their in-place
 * forms for rectangles and points, and the distance helpers. Comparisons allow a small error
 * because the factors are single-precision values.
 */
#include <gtest/gtest.h>

#include "foundation/codec/Units.h"
#include "win32/user.h"
#include "winsim/testing.h"

namespace {

TEST(Units, ConvertOnThe96DpiScreen) {
  EXPECT_NEAR(PointsToPixelsX(72), 96.0, 96.0 * 1e-7);  // 1/72 in single precision
  EXPECT_NEAR(PointsToPixelsY(72), 96.0, 96.0 * 1e-7);
  EXPECT_EQ(PointsToPixelsX(0), 0.0);
  EXPECT_NEAR(CmToPixelsX(2.54), 96.0, 1e-5);
  EXPECT_NEAR(CmToPixelsY(2.54), 96.0, 1e-5);
  EXPECT_NEAR(PixelsToPointsX(96), 72.0, 72.0 * 1e-7);
  EXPECT_NEAR(PixelsToPointsY(96), 72.0, 72.0 * 1e-7);
}

TEST(Units, UseTheSinglePrecisionConstants) {
  // These are the float values nearest to 2.54 and 1/72, widened to double. Constants declared as
  // double would fail the exact comparison.
  EXPECT_EQ(kCentimetresPerInch, 2.5399999618530273);
  EXPECT_EQ(kInchesPerPoint, 0.013888888992369175);
  EXPECT_DOUBLE_EQ(CmToPixelsX(1.0), 1.0 / 2.5399999618530273 * 96);
}

TEST(Units, FollowTheScreenResolution) {
  // 72 points are one inch, so they now come to 120 pixels instead of 96.
  winsim::testing::SetScreen(1920, 1080, 120);
  EXPECT_NEAR(PointsToPixelsX(72), 120.0, 1e-4);
  EXPECT_NEAR(PixelsToPointsY(120), 72.0, 1e-4);
  HDC screen = GetDC(nullptr);
  EXPECT_NEAR(CmToPixelsX(2.54, screen), 120.0, 1e-4);
  ReleaseDC(nullptr, screen);
}

TEST(Units, ConvertRectanglesAndPointsInPlace) {
  // All four entries scale by 96/72, so 36 becomes 48.
  std::array<float, 4> rect{72, 36, 144, 18};
  RectPointsToPixels(rect);
  EXPECT_FLOAT_EQ(rect[0], 96);
  EXPECT_FLOAT_EQ(rect[1], 48);
  EXPECT_FLOAT_EQ(rect[2], 192);
  EXPECT_FLOAT_EQ(rect[3], 24);

  FloatPoint point{96, 48};
  PointPixelsToPoints(point);
  EXPECT_FLOAT_EQ(point.x, 72);
  EXPECT_FLOAT_EQ(point.y, 36);
}

TEST(Units, MeasuresDistancesInSinglePrecision) {
  EXPECT_FLOAT_EQ(DistanceToPoint({0, 0}, {3, 4}), 5.0f);
  EXPECT_FLOAT_EQ(DistanceToPoint({-1, 2}, {-1, 2}), 0.0f);
  EXPECT_FLOAT_EQ(AbsoluteValue(-2.5f), 2.5f);
  EXPECT_FLOAT_EQ(AbsoluteValue(2.5f), 2.5f);
}

}  // namespace
