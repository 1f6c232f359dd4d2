/*
 * Cuts the picture into three columns and three rows at the insets and pairs each cell with its
 * place in the box. Corners take their inset size times the world scale, edges stretch along one
 * axis and the centre along both.
 */
#include "ui/controls/Scale9Geometry.h"

std::array<Scale9Piece, 9> ComputeScale9Pieces(float W, float H, const RectF& insets, const Vector2f& worldScale,
                                               const RectF& box) {
  const float L = insets.left, T = insets.top, R = insets.right, B = insets.bottom;
  const float l = L * worldScale.x, r = R * worldScale.x;
  const float t = T * worldScale.y, b = B * worldScale.y;
  const float Dw = box.Width(), Dh = box.Height();
  const float midW = W - L - R, midH = H - T - B;
  // What the scaled borders leave, negative when the box is too small: borders of 10 at scale 2
  // leave 60 of a width of 100, but -10 of a width of 30, which the caller has to skip.
  const float destMidW = Dw - l - r, destMidH = Dh - t - b;

  std::array<Scale9Piece, 9> p{};
  p[0] = {0, 0, L, T, box.left, box.top, l, t, +1, +1};
  p[1] = {L, 0, midW, T, box.left + l, box.top, destMidW, t, 0, +1};
  p[2] = {W - R, 0, R, T, box.right - r, box.top, r, t, -1, +1};
  p[3] = {0, T, L, midH, box.left, box.top + t, l, destMidH, +1, 0};
  // The centre reaches one pixel past its gap on every side.
  p[4] = {L, T, midW, midH, box.left + l, box.top + t, destMidW + 2, destMidH + 2, -1, -1};
  p[5] = {W - R, T, R, midH, box.right - r, box.top + t, r, destMidH, -1, 0};
  p[6] = {0, H - B, L, B, box.left, box.bottom - b, l, b, +1, -1};
  p[7] = {L, H - B, midW, B, box.left + l, box.bottom - b, destMidW, b, 0, -1};
  p[8] = {W - R, H - B, R, B, box.right - r, box.bottom - b, r, b, -1, -1};
  return p;
}
