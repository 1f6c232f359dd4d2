// Arithmetic on the toolkit's float point and rectangle.
#pragma once

#include <windows.h>

#include "ui/geometry/RectF.h"
#include "ui/geometry/Vector2f.h"

// Adds, subtracts and scales float points component by component, and converts between a rectangle
// and its corners or size. The compound operators change their left operand and return it, so they
// can be chained. Integer window points are cast to float before they are mixed in.
inline Vector2f operator-(const Vector2f& a, const Vector2f& b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2f& operator+=(Vector2f& a, const Vector2f& b) {
  a.x += b.x;
  a.y += b.y;
  return a;
}
inline Vector2f& operator-=(Vector2f& a, const Vector2f& b) {
  a.x -= b.x;
  a.y -= b.y;
  return a;
}
// Component-wise, as scales combine.
inline Vector2f& operator*=(Vector2f& a, const Vector2f& b) {
  a.x *= b.x;
  a.y *= b.y;
  return a;
}
inline Vector2f& operator/=(Vector2f& a, const Vector2f& b) {
  // Both components of b must be non-zero, or the result is infinite or NaN.
  a.x /= b.x;
  a.y /= b.y;
  return a;
}
inline Vector2f& operator+=(Vector2f& a, const POINT& p) {
  a.x += static_cast<float>(p.x);
  a.y += static_cast<float>(p.y);
  return a;
}
inline Vector2f operator-(const Vector2f& a, const POINT& p) {
  return {a.x - static_cast<float>(p.x), a.y - static_cast<float>(p.y)};
}

// The corners are not sorted: swapped ones stay swapped, and SizeOf then gives a negative width or
// height.
inline RectF RectFromCorners(const Vector2f& topLeft, const Vector2f& bottomRight) {
  RectF r;
  r.left = topLeft.x;
  r.top = topLeft.y;
  r.right = bottomRight.x;
  r.bottom = bottomRight.y;
  return r;
}
inline Vector2f TopLeftOf(const RectF& r) { return {r.left, r.top}; }
inline Vector2f BottomRightOf(const RectF& r) { return {r.right, r.bottom}; }
inline Vector2f SizeOf(const RectF& r) { return {r.right - r.left, r.bottom - r.top}; }
