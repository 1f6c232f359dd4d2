/*
 * Combines rectangular regions, selects the result as a canvas's clip, and reads pixels back to
 * see which ones fills and blits could reach. Regions are half-open: x = 3 lies inside a rectangle
 * ending at 4, and x = 4 does not.
 */
#include "gdi_test_support.h"

namespace {

using gdi_test::MemoryCanvas;

TEST(Regions, ClipLimitsFillsAndBlits) {
  MemoryCanvas canvas(8, 8);
  canvas.Fill(0xFFFFFFFF);
  HRGN left = CreateRectRgn(0, 0, 4, 8);
  HRGN top = CreateRectRgn(0, 0, 8, 2);
  // CombineRgn writes into an existing region, so the target is created empty first.
  HRGN both = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(both, left, top, RGN_AND), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(both, 3, 1));
  EXPECT_FALSE(PtInRegion(both, 4, 1));
  // XOR keeps what exactly one rectangle covers: x 4 to 7 in the top two rows, and x 0 to 3 in the
  // six rows below.
  EXPECT_EQ(CombineRgn(both, left, top, RGN_XOR), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(both, 1, 1));
  EXPECT_TRUE(PtInRegion(both, 6, 1));
  EXPECT_TRUE(PtInRegion(both, 1, 6));

  ASSERT_NE(SelectClipRgn(canvas.dc(), both), RGN_ERROR);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT all{0, 0, 8, 8};
  FillRect(canvas.dc(), &all, red);
  EXPECT_EQ(canvas.Argb(1, 1), 0xFFFFFFFFu);  // in both: XOR leaves it out
  EXPECT_EQ(canvas.Argb(6, 1), 0xFFFF0000u);
  EXPECT_EQ(canvas.Argb(1, 6), 0xFFFF0000u);
  EXPECT_EQ(canvas.Argb(6, 6), 0xFFFFFFFFu);

  // The DC keeps its own copy: changing the region afterwards changes nothing.
  CombineRgn(both, left, nullptr, RGN_COPY);
  MemoryCanvas source(8, 8);
  source.Fill(0xFF00FF00);
  BitBlt(canvas.dc(), 0, 0, 8, 8, source.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(canvas.Argb(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.Argb(6, 1), 0xFF00FF00u);

  // A null region removes the clip, so (6, 6) can now be painted.
  SelectClipRgn(canvas.dc(), nullptr);
  FillRect(canvas.dc(), &all, red);
  EXPECT_EQ(canvas.Argb(6, 6), 0xFFFF0000u);
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(left), static_cast<HGDIOBJ>(top), static_cast<HGDIOBJ>(both),
                         static_cast<HGDIOBJ>(red)}) {
    EXPECT_TRUE(DeleteObject(object));
  }
}

TEST(Regions, EmptyClipDrawsNothing) {
  MemoryCanvas canvas(2, 2);
  canvas.Fill(0xFFFFFFFF);
  HRGN empty = CreateRectRgn(1, 1, 1, 1);
  SelectClipRgn(canvas.dc(), empty);
  // SetPixel reports a clipped point with CLR_INVALID instead of a colour.
  EXPECT_EQ(SetPixel(canvas.dc(), 0, 0, RGB(0, 0, 0)), CLR_INVALID);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT all{0, 0, 2, 2};
  FillRect(canvas.dc(), &all, black);
  EXPECT_EQ(canvas.Argb(0, 0), 0xFFFFFFFFu);
  DeleteObject(empty);
}

}  // namespace
