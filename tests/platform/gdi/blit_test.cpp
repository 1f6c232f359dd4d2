/*
 * Checks pixel copying, stretching, alpha blending and simple drawing on small in-memory canvases.
 * Most tests fill a source and a destination with known colours, make one GDI call between their
 * device contexts, and read single pixels back as 0xAARRGGBB. Pixels outside the affected area are
 * checked as well in several tests, so that a call drawing too much is noticed.
 */
#include "gdi_test_support.h"

namespace {

using gdi_test::MemoryCanvas;
using gdi_test::Near;

TEST(BitBlt, CopiesBetweenTopDownAndBottomUpSectionsPixelForPixel) {
  MemoryCanvas source(3, 3, 32, false);  // bottom-up
  for (int y = 0; y < 3; ++y) {
    // Red carries x and green carries y, so a flipped or swapped axis shows up as a wrong colour.
    for (int x = 0; x < 3; ++x) source.Set(x, y, 0xFF000000u | (x << 16) | (y << 8) | 0x7F);
  }
  MemoryCanvas dest(4, 4, 32, true);
  dest.Fill(0xFF112233);
  ASSERT_TRUE(BitBlt(dest.dc(), 1, 1, 3, 3, source.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(dest.Argb(0, 0), 0xFF112233u);
  // Destination (1, 1) receives source (0, 0), whose red and green are both 0.
  EXPECT_EQ(dest.Argb(1, 1), 0xFF00007Fu);
  EXPECT_EQ(dest.Argb(3, 2), 0xFF02017Fu);  // source (2, 1)
  EXPECT_EQ(dest.Argb(2, 3), 0xFF01027Fu);  // source (1, 2)
}

TEST(BitBlt, CopiesAlphaBytesUnchanged) {
  MemoryCanvas source(1, 1);
  // The alpha is neither 0 nor 255, so a copy that blended the pixel or forced it opaque would
  // change the value.
  source.Set(0, 0, 0x40102030);
  MemoryCanvas dest(1, 1);
  ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 1, 1, source.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(dest.Argb(0, 0), 0x40102030u);
}

TEST(BitBlt, ToAndFromTwentyFourBitSections) {
  MemoryCanvas source(2, 1, 24, false);
  source.Set(0, 0, 0x00ABCDEF);
  source.Set(1, 0, 0x00010203);
  MemoryCanvas dest(2, 1, 32);
  ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 2, 1, source.dc(), 0, 0, SRCCOPY));
  // A 24-bit pixel has no alpha byte, and the copy into 32 bits is expected to come out opaque.
  EXPECT_EQ(dest.Argb(0, 0), 0xFFABCDEFu);
  MemoryCanvas back(2, 1, 24, true);
  ASSERT_TRUE(BitBlt(back.dc(), 0, 0, 2, 1, dest.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(back.Argb(1, 0), 0xFF010203u);
}

TEST(BitBlt, ASourceRectanglePastTheEdgeIsClippedNotRead) {
  MemoryCanvas source(2, 2);
  source.Fill(0xFFFF0000);
  MemoryCanvas dest(4, 4);
  dest.Fill(0xFF0000FF);
  // Source (1, 1) to (4, 4): only source pixel (1, 1) exists.
  ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 3, 3, source.dc(), 1, 1, SRCCOPY));
  EXPECT_EQ(dest.Argb(0, 0), 0xFFFF0000u);
  EXPECT_EQ(dest.Argb(1, 0), 0xFF0000FFu);
  EXPECT_EQ(dest.Argb(0, 1), 0xFF0000FFu);
  // Entirely outside, or from negative coordinates.
  ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 2, 2, source.dc(), 5, 5, SRCCOPY));
  // The source starts one pixel before the corner, so its pixel (0, 0) lands on destination (3,
  // 3), while (2, 2) has no source and keeps its blue.
  ASSERT_TRUE(BitBlt(dest.dc(), 2, 2, 2, 2, source.dc(), -1, -1, SRCCOPY));
  EXPECT_EQ(dest.Argb(2, 2), 0xFF0000FFu);
  EXPECT_EQ(dest.Argb(3, 3), 0xFFFF0000u);
}

TEST(BitBlt, NegativeSizesDrawNothing) {
  MemoryCanvas source(2, 2);
  source.Fill(0xFFFF0000);
  MemoryCanvas dest(2, 2);
  dest.Fill(0xFF0000FF);
  // The first call has a negative destination size, the second a negative source width. Both must
  // fail and leave the blue fill as it was.
  EXPECT_FALSE(BitBlt(dest.dc(), 2, 2, -2, -2, source.dc(), 0, 0, SRCCOPY));
  EXPECT_FALSE(AlphaBlend(dest.dc(), 0, 0, 2, 2, source.dc(), 0, 0, -2, 2, BLENDFUNCTION{AC_SRC_OVER, 0, 255, 0}));
  EXPECT_EQ(dest.Argb(0, 0), 0xFF0000FFu);
  EXPECT_EQ(dest.Argb(1, 1), 0xFF0000FFu);
}

TEST(StretchBlt, DoublesEachPixel) {
  MemoryCanvas source(2, 1);
  source.Set(0, 0, 0xFFFF0000);
  source.Set(1, 0, 0xFF00FF00);
  MemoryCanvas dest(4, 2);
  // Each source pixel covers two columns and two rows: destination columns 0 and 1 come from
  // source column 0, columns 2 and 3 from column 1.
  ASSERT_TRUE(StretchBlt(dest.dc(), 0, 0, 4, 2, source.dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dest.Argb(1, 1), 0xFFFF0000u);
  EXPECT_EQ(dest.Argb(2, 0), 0xFF00FF00u);
  EXPECT_EQ(dest.Argb(3, 1), 0xFF00FF00u);
}

// The source is scaled by the constant alpha, and the destination by what the resulting alpha
// leaves. For half red at 128, red is 128 * 128 / 255 = 64 (0x40) and blue is 255 - 64 = 191
// (0xBF).
struct BlendCase {
  const char* name;
  std::uint32_t source;  // premultiplied
  BYTE constantAlpha;
  BYTE alphaFormat;
  std::uint32_t expected;  // over opaque blue 0xFF0000FF
};

class AlphaBlendCases : public ::testing::TestWithParam<BlendCase> {};

TEST_P(AlphaBlendCases, BlendsPremultipliedSourceOverDestination) {
  const BlendCase c = GetParam();
  MemoryCanvas source(2, 2, 32, false);
  source.Fill(c.source);
  MemoryCanvas dest(2, 2);
  dest.Fill(0xFF0000FF);
  ASSERT_TRUE(AlphaBlend(dest.dc(), 0, 0, 2, 2, source.dc(), 0, 0, 2, 2,
                         BLENDFUNCTION{AC_SRC_OVER, 0, c.constantAlpha, c.alphaFormat}));
  // The tolerance of 2 allows for different rounding in the blend.
  EXPECT_TRUE(Near(dest.Argb(1, 1), c.expected, 2)) << c.name;
}

// With an alpha format of 0 the source's alpha byte is ignored, so 0x00FF0000 at constant 128
// still blends as half red. With AC_SRC_ALPHA a zero alpha keeps the whole destination, and the
// source colour is added on top.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlphaBlendCases,
    ::testing::Values(BlendCase{"opaque source", 0xFFFF0000, 255, AC_SRC_ALPHA, 0xFFFF0000},
                      BlendCase{"transparent source", 0x00000000, 255, AC_SRC_ALPHA, 0xFF0000FF},
                      BlendCase{"half red", 0x80800000, 255, AC_SRC_ALPHA, 0xFF80007F},
                      BlendCase{"half red at half", 0x80800000, 128, AC_SRC_ALPHA, 0xFF4000BF},
                      BlendCase{"no source alpha, constant half", 0x00FF0000, 128, 0, 0xFF80007F},
                      // Colour over zero alpha is added, as GDI does with a
                      // picture whose white was made transparent unpremultiplied.
                      BlendCase{"unpremultiplied white", 0x00FFFFFF, 255, AC_SRC_ALPHA, 0xFFFFFFFF}));

TEST(Pixels, GetAndSetPixelStayInsideTheBitmap) {
  MemoryCanvas canvas(2, 2);
  EXPECT_EQ(SetPixel(canvas.dc(), 1, 0, RGB(10, 20, 30)), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 0), RGB(10, 20, 30));
  // A COLORREF holds red in its low byte, while Argb has blue there, so RGB(10, 20, 30) reads back
  // as 0x0A141E.
  EXPECT_EQ(canvas.Argb(1, 0), 0xFF0A141Eu);
  // Valid columns are 0 and 1, so 2 is the first one outside.
  EXPECT_EQ(GetPixel(canvas.dc(), 2, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(canvas.dc(), -1, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(canvas.dc(), 0, 5, RGB(1, 1, 1)), CLR_INVALID);
}

TEST(Shapes, FillRectFrameRectAndLines) {
  MemoryCanvas canvas(6, 6);
  canvas.Fill(0xFFFFFFFF);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT fill{1, 1, 3, 3};
  EXPECT_EQ(FillRect(canvas.dc(), &fill, red), 1);
  EXPECT_EQ(canvas.Argb(2, 2), 0xFFFF0000u);
  EXPECT_EQ(canvas.Argb(3, 3), 0xFFFFFFFFu);  // right and bottom are excluded
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  const RECT frame{0, 0, 6, 6};
  EXPECT_EQ(FrameRect(canvas.dc(), &frame, blue), 1);
  // The frame is one pixel thick and its right and bottom are excluded, so (5, 5) is its last
  // corner and (4, 4) is already inside.
  EXPECT_EQ(canvas.Argb(5, 5), 0xFF0000FFu);
  EXPECT_EQ(canvas.Argb(4, 4), 0xFFFFFFFFu);
  HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  HGDIOBJ oldPen = SelectObject(canvas.dc(), green);
  MoveToEx(canvas.dc(), 1, 4, nullptr);
  // LineTo leaves out its end point: the line covers x = 1 to 4 on row 4.
  LineTo(canvas.dc(), 5, 4);
  EXPECT_EQ(canvas.Argb(1, 4), 0xFF00FF00u);
  EXPECT_EQ(canvas.Argb(4, 4), 0xFF00FF00u);
  // The old pen goes back first, because a pen must not be deleted while it is selected into a
  // device context.
  SelectObject(canvas.dc(), oldPen);
  DeleteObject(green);
  DeleteObject(red);
  DeleteObject(blue);
}

}  // namespace
