// Where the nine pieces of a nine-grid come from and where they go.
#pragma once

#include <array>

#include "ui/geometry/RectF.h"
#include "ui/geometry/Vector2f.h"

struct Scale9Piece {
  // Source in picture pixels (x, y, width, height).
  float sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
  // Destination top-left (before the shift) and size.
  float destLeft = 0, destTop = 0, destWidth = 0, destHeight = 0;
  // One pixel towards the centre so neighbours overlap without seams.
  float shiftX = 0, shiftY = 0;
  // A piece whose source width or height is 0 is not drawn.
  bool Skipped() const { return sourceWidth == 0.0f || sourceHeight == 0.0f; }
};

// Pieces numbered row by row (0 top-left ... 8 bottom-right) for a W x H
// picture with border widths insets (left, top, right, bottom), drawn into
// the world box box at world scale worldScale.
std::array<Scale9Piece, 9> ComputeScale9Pieces(float pictureWidth, float pictureHeight, const RectF& insets,
                                               const Vector2f& worldScale, const RectF& box);

// The order the pieces are drawn in: the centre first, then the border.
inline constexpr std::array<int, 9> kScale9DrawOrder{4, 0, 1, 2, 3, 5, 6, 7, 8};
