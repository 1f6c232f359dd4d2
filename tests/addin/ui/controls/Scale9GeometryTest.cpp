/*
 * Checks how ComputeScale9Pieces cuts a picture into a 3 x 3 grid and lays it over a box: corners
 * keep their scaled size, edges stretch one way and the centre both ways. Each PieceCase holds the
 * inputs and the nine source and destination rectangles expected from them, and one parameterized
 * test compares them piece by piece. A separate test pins which piece is drawn first. Only numbers
 * are compared; nothing is painted.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "ui/controls/Scale9Geometry.h"

namespace {

struct Rect4 {
  float x, y, w, h;
};

struct PieceCase {
  const char* label;
  float W, H;
  RectF insets;  // left, top, right, bottom widths
  float scale;
  RectF box;
  // Pieces run row by row from the top left, so index 4 is the centre; destination and skipped use
  // the same order.
  std::array<Rect4, 9> source;
  std::array<Rect4, 9> destination;  // after the one-pixel shift
  std::array<bool, 9> skipped;
};

void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.label; }

// Sets the sides one by one because RectF's four-number constructor takes a width and a height:
// RectF(19, 9, 19, 9) would have right 38, not 19.
RectF Widths(float l, float t, float r, float b) {
  RectF w;
  w.left = l;
  w.top = t;
  w.right = r;
  w.bottom = b;
  return w;
}

class Scale9Pieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(Scale9Pieces, SourceAndDestinationRectangles) {
  const PieceCase& c = GetParam();
  const auto pieces = ComputeScale9Pieces(c.W, c.H, c.insets, {c.scale, c.scale}, c.box);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    const Scale9Piece& p = pieces[i];
    EXPECT_FLOAT_EQ(p.sourceX, c.source[i].x);
    EXPECT_FLOAT_EQ(p.sourceY, c.source[i].y);
    EXPECT_FLOAT_EQ(p.sourceWidth, c.source[i].w);
    EXPECT_FLOAT_EQ(p.sourceHeight, c.source[i].h);
    EXPECT_EQ(p.Skipped(), c.skipped[i]);
    // A skipped piece still has its source checked above, but its destination is left open, so the
    // tables hold {} there.
    if (c.skipped[i]) continue;
    EXPECT_FLOAT_EQ(p.destLeft + p.shiftX, c.destination[i].x);
    EXPECT_FLOAT_EQ(p.destTop + p.shiftY, c.destination[i].y);
    EXPECT_FLOAT_EQ(p.destWidth, c.destination[i].w);
    EXPECT_FLOAT_EQ(p.destHeight, c.destination[i].h);
  }
}

constexpr std::array<bool, 9> kNoneSkipped{};

// In ProgressFrame the right column starts at 300 - 19 = 281 and shifts one pixel inwards to 280,
// while the centre grows by one pixel on each side, from 19 and 262 wide to 18 and 264 wide. In
// HalfScale the source keeps the full inset of 20 but the destination uses 20 x 0.5 = 10, so the
// right column lands at 150 - 10 - 1 = 139.
INSTANTIATE_TEST_SUITE_P(
    Cases, Scale9Pieces,
    ::testing::Values(
        // The progress frame: 100x40 picture over a 300x40 box.
        PieceCase{"ProgressFrame",
                  100, 40, Widths(19, 9, 19, 9), 1.0f, RectF(0, 0, 300, 40),
                  {{{0, 0, 19, 9}, {19, 0, 62, 9}, {81, 0, 19, 9},
                    {0, 9, 19, 22}, {19, 9, 62, 22}, {81, 9, 19, 22},
                    {0, 31, 19, 9}, {19, 31, 62, 9}, {81, 31, 19, 9}}},
                  {{{1, 1, 19, 9}, {19, 1, 262, 9}, {280, 1, 19, 9},
                    {1, 9, 19, 22}, {18, 8, 264, 24}, {280, 9, 19, 22},
                    {1, 30, 19, 9}, {19, 30, 262, 9}, {280, 30, 19, 9}}},
                  kNoneSkipped},
        // Left and right insets fill the width: the middle column is empty.
        PieceCase{"NoMiddleColumn",
                  40, 30, Widths(20, 10, 20, 10), 1.0f, RectF(10, 10, 100, 50),
                  {{{0, 0, 20, 10}, {20, 0, 0, 10}, {20, 0, 20, 10},
                    {0, 10, 20, 10}, {20, 10, 0, 10}, {20, 10, 20, 10},
                    {0, 20, 20, 10}, {20, 20, 0, 10}, {20, 20, 20, 10}}},
                  {{{11, 11, 20, 10}, {}, {89, 11, 20, 10},
                    {11, 20, 20, 30}, {}, {89, 20, 20, 30},
                    {11, 49, 20, 10}, {}, {89, 49, 20, 10}}},
                  {false, true, false, false, true, false, false, true, false}},
        // No border: only the centre, one pixel beyond every edge.
        PieceCase{"NoBorder",
                  10, 10, Widths(0, 0, 0, 0), 1.0f, RectF(5, 5, 50, 20),
                  {{{0, 0, 0, 0}, {0, 0, 10, 0}, {10, 0, 0, 0},
                    {0, 0, 0, 10}, {0, 0, 10, 10}, {10, 0, 0, 10},
                    {0, 10, 0, 0}, {0, 10, 10, 0}, {10, 10, 0, 0}}},
                  {{{}, {}, {}, {}, {4, 4, 52, 22}, {}, {}, {}, {}}},
                  {true, true, true, true, false, true, true, true, true}},
        // Under a display scale of 0.5 the border shrinks with the box.
        PieceCase{"HalfScale",
                  100, 40, Widths(20, 10, 20, 10), 0.5f, RectF(0, 0, 150, 20),
                  {{{0, 0, 20, 10}, {20, 0, 60, 10}, {80, 0, 20, 10},
                    {0, 10, 20, 20}, {20, 10, 60, 20}, {80, 10, 20, 20},
                    {0, 30, 20, 10}, {20, 30, 60, 10}, {80, 30, 20, 10}}},
                  {{{1, 1, 10, 5}, {10, 1, 130, 5}, {139, 1, 10, 5},
                    {1, 5, 10, 10}, {9, 4, 132, 12}, {139, 5, 10, 10},
                    {1, 14, 10, 5}, {10, 14, 130, 5}, {139, 14, 10, 5}}},
                  kNoneSkipped}),
    [](const auto& info) { return std::string(info.param.label); });

// The centre reaches under the borders, so it has to come first: drawn later, it would paint over
// their inner pixels.
TEST(Scale9Pieces, CentreIsDrawnFirst) { EXPECT_EQ(kScale9DrawOrder.front(), 4); }

}  // namespace
