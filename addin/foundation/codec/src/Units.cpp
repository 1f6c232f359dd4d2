/*
 * Converts lengths between centimetres or points and device pixels. Each X or Y function looks up
 * the horizontal or vertical resolution of the context and hands it to a formula shared by both
 * axes; the rectangle and point helpers convert in place through those functions. A resolution of
 * 0 or less makes the result 0, which also covers a screen context that could not be had.
 */
#include "foundation/codec/Units.h"

#include <cmath>

#include "win32/user.h"

namespace {

// Logical pixels per inch of the context, or of the screen for a null one.
int PixelsPerInch(HDC dc, int index) {
  if (dc != nullptr) return GetDeviceCaps(dc, index);
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return 0;
  const int dpi = GetDeviceCaps(screen, index);
  // A context from GetDC has to be released, here with the same null window, or it would leak on
  // each call.
  ReleaseDC(nullptr, screen);
  return dpi;
}

double CmToPixels(double centimetres, int dpi) { return dpi > 0 ? centimetres / kCentimetresPerInch * dpi : 0.0; }
double PointsToPixels(double points, int dpi) { return dpi > 0 ? points * dpi * kInchesPerPoint : 0.0; }
// The inverse of PointsToPixels; the dpi test also keeps the divisor from being zero.
double PixelsToPoints(double pixels, int dpi) { return dpi > 0 ? pixels * (1.0 / (dpi * kInchesPerPoint)) : 0.0; }

}  // namespace

double CmToPixelsX(double centimetres, HDC dc) { return CmToPixels(centimetres, PixelsPerInch(dc, LOGPIXELSX)); }
double CmToPixelsY(double centimetres, HDC dc) { return CmToPixels(centimetres, PixelsPerInch(dc, LOGPIXELSY)); }
double PointsToPixelsX(double points, HDC dc) { return PointsToPixels(points, PixelsPerInch(dc, LOGPIXELSX)); }
double PointsToPixelsY(double points, HDC dc) { return PointsToPixels(points, PixelsPerInch(dc, LOGPIXELSY)); }
double PixelsToPointsX(double pixels, HDC dc) { return PixelsToPoints(pixels, PixelsPerInch(dc, LOGPIXELSX)); }
double PixelsToPointsY(double pixels, HDC dc) { return PixelsToPoints(pixels, PixelsPerInch(dc, LOGPIXELSY)); }

// Elements 0 and 2 scale by the horizontal resolution, 1 and 3 by the vertical one.
void RectPointsToPixels(std::array<float, 4>& rect, HDC dc) {
  rect[0] = static_cast<float>(PointsToPixelsX(rect[0], dc));
  rect[1] = static_cast<float>(PointsToPixelsY(rect[1], dc));
  rect[2] = static_cast<float>(PointsToPixelsX(rect[2], dc));
  rect[3] = static_cast<float>(PointsToPixelsY(rect[3], dc));
}

void PointPixelsToPoints(FloatPoint& point, HDC dc) {
  point.x = static_cast<float>(PixelsToPointsX(point.x, dc));
  point.y = static_cast<float>(PixelsToPointsY(point.y, dc));
}

float DistanceToPoint(FloatPoint a, FloatPoint b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  // For example, differences of 3 and 4 give 5.
  return std::sqrt(dx * dx + dy * dy);
}

float AbsoluteValue(float value) { return std::fabs(value); }
