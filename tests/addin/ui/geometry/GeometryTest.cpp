/*
 * Pins the arithmetic of the two geometry value types: conversion from and to Windows POINT, SIZE
 * and RECT, distance, and containment at the edges.
 */
#include <gtest/gtest.h>

#include "ui/geometry/RectF.h"
#include "ui/geometry/Vector2f.h"

namespace {

TEST(Vector2f, ConversionsAndDistance) {
  EXPECT_EQ(Vector2f().x, 0.0f);
  const Vector2f fromPoint(POINT{-3, 7});
  EXPECT_EQ(fromPoint.x, -3.0f);
  EXPECT_EQ(fromPoint.y, 7.0f);
  const Vector2f fromSize(SIZE{640, 480});
  EXPECT_EQ(fromSize.y, 480.0f);
  // Conversion cuts towards zero, so -4.5 becomes -4, where rounding down would give -5.
  const POINT back = Vector2f(12.9f, -4.5f).ToPoint();
  EXPECT_EQ(back.x, 12);
  EXPECT_EQ(back.y, -4);
  EXPECT_FLOAT_EQ(Vector2f(1, 2).DistanceToPoint(Vector2f(4, 6)), 5.0f);
  EXPECT_EQ(Vector2f(3, 3).DistanceToPoint(Vector2f(3, 3)), 0.0f);
}

TEST(RectF, SizeConstructionAndContainmentWithEdges) {
  // The last two numbers are a width and a height: right is 10 + 30 = 40.
  const RectF rect(10, 20, 30, 40);
  EXPECT_EQ(rect.right, 40.0f);
  EXPECT_EQ(rect.bottom, 60.0f);
  EXPECT_EQ(rect.Width(), 30.0f);
  EXPECT_EQ(rect.Height(), 40.0f);
  const RectF fromRect(RECT{1, 2, 3, 4});
  EXPECT_EQ(fromRect.left, 1.0f);
  EXPECT_EQ(fromRect.bottom, 4.0f);
  EXPECT_EQ(RectF().Width(), 0.0f);

  struct Case {
    Vector2f point;
    bool inside;
  };
  // All four edges count as inside, so (40, 60) is contained, unlike with PtInRect.
  const Case cases[] = {{{10, 20}, true},      {{40, 60}, true},     {{25, 30}, true},    {{9.99f, 30}, false},
                        {{40.01f, 30}, false}, {{25, 19.9f}, false}, {{25, 60.1f}, false}};
  for (const Case& c : cases) EXPECT_EQ(rect.Contains(c.point), c.inside) << c.point.x << "," << c.point.y;
}

}  // namespace
