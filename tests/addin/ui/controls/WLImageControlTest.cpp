/*
 * Draws image controls onto a memory canvas and reads single pixels back to see where the picture
 * landed and in what colour. The tests build one-colour pictures in memory, hand them to a
 * control, fill the canvas with a contrasting colour and call Visit, so a pixel still in the
 * canvas colour means nothing was drawn there. GDI+ is started by the fixture before each test.
 * Failed loads and pixel operations are checked through return values and the picture the control
 * holds.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <cstring>

#include "../CanvasSupport.h"
#include "ui/controls/WLImageControl.h"
#include "ui/controls/WLScale9Image.h"
#include "ui/text/GdiplusManager.h"

namespace {

constexpr COLORREF kCanvas = RGB(0, 0, 255);

// An opaque 32-bit picture in one colour (0xRRGGBB).
void FillPicture(CImage& picture, int width, int height, std::uint32_t rgb) {
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(picture.Create(width, height, 32, CImage::createAlphaChannel));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The top byte is alpha, so 0xFF0000 is stored as 0xFFFF0000, opaque red.
      const std::uint32_t pixel = 0xFF000000u | rgb;
      std::memcpy(picture.GetPixelAddress(x, y), &pixel, sizeof(pixel));
    }
  }
}

class ImageControlTest : public ::testing::Test {
 protected:
  void SetUp() override { GetThreadGdiplusManager()->Startup(); }
};

TEST_F(ImageControlTest, DrawsPictureAtItsNaturalSize) {
  CImage red;
  FillPicture(red, 20, 10, 0xFF0000);
  CWLImageControl control("picture");
  ASSERT_TRUE(control.SetImageFromImage(&red));
  EXPECT_FLOAT_EQ(control.GetContentSize().x, 20.0f);
  EXPECT_FLOAT_EQ(control.GetContentSize().y, 10.0f);
  // With anchor 1 the position is the picture's top-left corner, so 20 x 10 at (5, 5) covers x 5
  // to 24 and y 5 to 14: (15, 10) is inside and (40, 10) is not.
  control.SetAnchor(1);
  control.SetPosition(5.0f, 5.0f);
  Canvas canvas(64, 32);
  canvas.Fill(kCanvas, 64, 32);
  control.Visit(canvas.Dc());
  EXPECT_EQ(canvas.Pixel(15, 10), RGB(255, 0, 0));
  EXPECT_EQ(canvas.Pixel(40, 10), kCanvas);
}

TEST_F(ImageControlTest, DrawRectSqueezesTheWholePicture) {
  CImage green;
  FillPicture(green, 200, 100, 0x00FF00);
  CWLImageControl control("picture");
  ASSERT_TRUE(control.SetImageFromImage(&green));
  // The 200 x 100 picture must fit into 50 x 20; at its natural size it would also cover (60, 10)
  // and (25, 40), which are expected to stay blue.
  control.SetDrawRect(RectF(0.0f, 0.0f, 50.0f, 20.0f));
  Canvas canvas(120, 120);
  canvas.Fill(kCanvas, 120, 120);
  control.Visit(canvas.Dc());
  EXPECT_EQ(canvas.Pixel(25, 10), RGB(0, 255, 0));
  EXPECT_EQ(canvas.Pixel(60, 10), kCanvas);
  EXPECT_EQ(canvas.Pixel(25, 40), kCanvas);
}

struct OpacityCase {
  float opacity;
  // White over black leaves 255 x opacity in each channel, so 0.5 gives 127.5; the check allows a
  // difference of 2 for rounding.
  int expectedRed;  // over black
};

void PrintTo(const OpacityCase& c, std::ostream* os) { *os << "opacity " << c.opacity; }

class ImageOpacity : public ImageControlTest, public ::testing::WithParamInterface<OpacityCase> {};

TEST_P(ImageOpacity, ScalesAlphaOfEveryPixel) {
  CImage white;
  FillPicture(white, 10, 10, 0xFFFFFF);
  CWLImageControl control("picture");
  ASSERT_TRUE(control.SetImageFromImage(&white));
  control.SetAnchor(1);
  control.SetOpacity(GetParam().opacity);
  Canvas canvas(16, 16);
  canvas.Fill(RGB(0, 0, 0), 16, 16);
  control.Visit(canvas.Dc());
  EXPECT_NEAR(GetRValue(canvas.Pixel(5, 5)), GetParam().expectedRed, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageOpacity,
                         ::testing::Values(OpacityCase{1.0f, 255}, OpacityCase{0.5f, 128}, OpacityCase{0.0f, 0}));

TEST_F(ImageControlTest, FailedLoadsLeaveNothingToDraw) {
  CImage red;
  FillPicture(red, 20, 10, 0xFF0000);
  CWLImageControl control("picture");
  // A good picture is loaded first to show that a failed load drops it, rather than leaving the
  // old one to be drawn.
  ASSERT_TRUE(control.SetImageFromImage(&red));
  const BYTE garbage[] = {1, 2, 3, 4, 5};
  EXPECT_FALSE(control.SetImageFromBuffer(garbage, sizeof(garbage)));
  EXPECT_EQ(control.GetPicture(), nullptr);
  EXPECT_FLOAT_EQ(control.GetContentSize().x, 0.0f);
  EXPECT_FALSE(control.SetImageFromName(u"no-such-picture.png"));
  EXPECT_FALSE(control.SetImageFromName(u"..\\..\\secret.png"));
  EXPECT_FALSE(control.SetImageFromStream(nullptr));
  EXPECT_FALSE(control.SetImageFromImage(nullptr));
  Canvas canvas(32, 32);
  canvas.Fill(kCanvas, 32, 32);
  control.SetAnchor(1);
  control.Visit(canvas.Dc());
  EXPECT_EQ(canvas.Pixel(5, 5), kCanvas);
}

TEST_F(ImageControlTest, PixelOperationsNeedAPicture) {
  CWLImageControl control("picture");
  // Without a picture each operation reports failure through its return value.
  EXPECT_FALSE(control.ConvertImageTo32Bit());
  EXPECT_FALSE(control.ApplyAlpha());
  EXPECT_FALSE(control.FillAlpha(10));
  EXPECT_FALSE(control.ApplyTransparentColor(RGB(1, 2, 3)));
  EXPECT_FALSE(control.FillTextureWithColor(RGB(1, 2, 3), 255));
  EXPECT_FALSE(control.SetHasAlphaChannel(false));
  EXPECT_FALSE(control.SaveImageToFile(u"out.png"));
}

TEST_F(ImageControlTest, PixelOperationRebuildsTheDrawnPicture) {
  CImage white;
  FillPicture(white, 10, 10, 0xFFFFFF);
  CWLImageControl control("picture");
  ASSERT_TRUE(control.SetImageFromImage(&white));
  // Visit must show the changed pixels: a drawing copy kept from before the fill would still be
  // white at (5, 5).
  ASSERT_TRUE(control.FillTextureWithColor(RGB(0, 255, 0), 255));
  control.SetAnchor(1);
  Canvas canvas(16, 16);
  canvas.Fill(kCanvas, 16, 16);
  control.Visit(canvas.Dc());
  EXPECT_EQ(canvas.Pixel(5, 5), RGB(0, 255, 0));
}

TEST_F(ImageControlTest, NineGridCoversBoxInsideItsOuterFrame) {
  CImage red;
  FillPicture(red, 100, 40, 0xFF0000);
  CWLScale9Image grid("frame");
  ASSERT_TRUE(grid.SetImageFromImage(&red));
  // Same insets and box size as the ProgressFrame geometry case, moved by (10, 10): the box spans
  // x 10 to 309 and y 10 to 49, and the shifted borders start at 11.
  grid.SetInsets(19, 9, 19, 9);
  grid.SetSize(300.0f, 40.0f);
  grid.SetAnchor(1);
  grid.SetPosition(10.0f, 10.0f);
  // The content size follows SetSize, not the picture's own width of 100.
  EXPECT_FLOAT_EQ(grid.GetContentSize().x, 300.0f);
  Canvas canvas(330, 60);
  canvas.Fill(kCanvas, 330, 60);
  grid.Visit(canvas.Dc());
  // Centre, a corner, an edge: all covered.
  for (const POINT p : {POINT{160, 30}, POINT{15, 15}, POINT{160, 13}, POINT{305, 45}}) {
    EXPECT_EQ(canvas.Pixel(p.x, p.y), RGB(255, 0, 0)) << p.x << "," << p.y;
  }
  // The box's outermost pixel row and column stay as they were, and so
  // does everything outside.
  EXPECT_EQ(canvas.Pixel(10, 30), kCanvas);
  EXPECT_EQ(canvas.Pixel(160, 10), kCanvas);
  EXPECT_EQ(canvas.Pixel(320, 30), kCanvas);
}

}  // namespace
