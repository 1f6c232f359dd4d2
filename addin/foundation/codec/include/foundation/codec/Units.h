// Length conversions between centimetres, points and pixels. A null device
// context means the screen. The constants are the single-precision values
// the stored seal sizes were always converted with.
#pragma once

#include <array>

#include "win32/types.h"  // HDC

inline constexpr double kCentimetresPerInch = static_cast<double>(2.54f);   // 2.5399999618530273
inline constexpr double kInchesPerPoint = static_cast<double>(1.0f / 72);   // 0.013888888992369175

struct FloatPoint {
  float x = 0;
  float y = 0;
};

double CmToPixelsX(double centimetres, HDC dc = nullptr);
double CmToPixelsY(double centimetres, HDC dc = nullptr);
double PointsToPixelsX(double points, HDC dc = nullptr);
double PointsToPixelsY(double points, HDC dc = nullptr);
double PixelsToPointsX(double pixels, HDC dc = nullptr);
double PixelsToPointsY(double pixels, HDC dc = nullptr);

// In place: the first and third value horizontally, the second and fourth
// vertically.
void RectPointsToPixels(std::array<float, 4>& rect, HDC dc = nullptr);
// In place: x horizontally, y vertically.
void PointPixelsToPoints(FloatPoint& point, HDC dc = nullptr);

float DistanceToPoint(FloatPoint a, FloatPoint b);
float AbsoluteValue(float value);
