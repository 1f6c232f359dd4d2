// A point or size in float pixels.
#pragma once

#include <cmath>

#include <windows.h>

// Carries positions and sizes as floats between Win32 integer structures and the drawing code. The
// conversions from POINT and SIZE are explicit, so they have to be written out; ToPoint cuts
// towards zero, turning -1.5 into -1.
struct Vector2f {
  float x = 0.0f;
  float y = 0.0f;

  Vector2f() = default;
  Vector2f(float xValue, float yValue) : x(xValue), y(yValue) {}
  explicit Vector2f(const POINT& point) : x(static_cast<float>(point.x)), y(static_cast<float>(point.y)) {}
  explicit Vector2f(const SIZE& size) : x(static_cast<float>(size.cx)), y(static_cast<float>(size.cy)) {}

  // Whole pixels, the fractions cut off.
  POINT ToPoint() const { return POINT{static_cast<LONG>(x), static_cast<LONG>(y)}; }

  // Straight-line distance: from (0, 0) to (3, 4) it is 5.
  float DistanceToPoint(const Vector2f& other) const {
    const float dx = x - other.x;
    const float dy = y - other.y;
    return std::sqrt(dx * dx + dy * dy);
  }
};
