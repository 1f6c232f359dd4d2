// A rectangle in float pixels: left, top, right, bottom.
#pragma once

#include <windows.h>

#include "ui/geometry/Vector2f.h"

struct RectF {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;

  RectF() = default;
  // From a position and a size.
  RectF(float x, float y, float width, float height) : left(x), top(y), right(x + width), bottom(y + height) {}
  explicit RectF(const RECT& rect)
      : left(static_cast<float>(rect.left)),
        top(static_cast<float>(rect.top)),
        right(static_cast<float>(rect.right)),
        bottom(static_cast<float>(rect.bottom)) {}

  float Width() const { return right - left; }
  float Height() const { return bottom - top; }

  // The edges belong to the rectangle.
  bool Contains(const Vector2f& point) const {
    return left <= point.x && point.x <= right && top <= point.y && point.y <= bottom;
  }
};
