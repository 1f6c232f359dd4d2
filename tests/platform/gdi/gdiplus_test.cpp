/*
 * Draws tiny pictures with known pixels through GDI+ and compares the outcome with colours worked
 * out by hand. MakeBitmap supplies the straight ARGB sources. A Graphics is laid either over a
 * MemoryCanvas DC, whose memory is then read directly, or over a Bitmap read back with GetPixel.
 * The fixture keeps GDI+ started around its tests, while the last test runs outside it to see what
 * happens without a startup. Tolerances appear where rounding may differ.
 */
#include <cstring>
#include <memory>
#include <vector>

#include "gdi_test_support.h"

namespace {

using namespace Gdiplus;
using gdi_test::MemoryCanvas;
using gdi_test::Near;
using gdi_test::PngEncoder;

class GdiPlus : public gdi_test::GdiplusTest {};

// A bitmap with straight ARGB pixels given row by row.
std::unique_ptr<Bitmap> MakeBitmap(int width, int height, const std::vector<ARGB>& pixels) {
  // The vector must hold width * height values; pixel (x, y) is taken from y * width + x.
  auto bitmap = std::make_unique<Bitmap>(width, height, PixelFormat32bppARGB);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap->SetPixel(x, y, Color(pixels[y * width + x]));
  }
  return bitmap;
}

TEST_F(GdiPlus, DrawImageWithAnOpacityMatrixBlendsAtHalf) {
  auto red = MakeBitmap(2, 2, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000});
  MemoryCanvas dest(4, 4);
  dest.Fill(0xFF0000FF);
  Graphics graphics(dest.dc());
  ASSERT_EQ(graphics.GetLastStatus(), Ok);
  ColorMatrix matrix{};
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
  // Row 3, column 3 scales alpha: 255 * 0.5 is about 128, so opaque red over blue leaves about
  // 0x80 red and 0x7F blue, with the target still opaque.
  matrix.m[3][3] = 0.5f;
  ImageAttributes attributes;
  attributes.SetColorMatrix(&matrix, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap);
  // Moves the 2x2 picture to (1, 1), which leaves the corners (0, 0) and (3, 3) as proof that
  // nothing is drawn outside it.
  graphics.TranslateTransform(1, 1);
  ASSERT_EQ(graphics.DrawImage(red.get(), Rect(0, 0, 2, 2), 0, 0, 2, 2, UnitPixel, &attributes), Ok);
  EXPECT_EQ(dest.Argb(0, 0), 0xFF0000FFu);
  EXPECT_TRUE(Near(dest.Argb(1, 1), 0xFF80007F, 2));
  EXPECT_TRUE(Near(dest.Argb(2, 2), 0xFF80007F, 2));
  EXPECT_EQ(dest.Argb(3, 3), 0xFF0000FFu);
}

TEST_F(GdiPlus, AGeneralColourMatrixWorksOnStraightColours) {
  auto picture = MakeBitmap(1, 1, {0xFF204060});
  MemoryCanvas dest(1, 1);
  Graphics graphics(dest.dc());
  ColorMatrix swap{};  // red and green trade places; blue gains a quarter
  // The row is the source channel and the column the result, in the order red, green, blue, alpha,
  // constant. This entry feeds green into red, so 0x40 becomes the new red and 0x20 the new green.
  swap.m[1][0] = 1;
  swap.m[0][1] = 1;
  swap.m[2][2] = 1;
  swap.m[3][3] = 1;
  // Row 4 is the constant part: a quarter of 255 is about 0x40, which lifts blue from 0x60 to
  // 0xA0.
  swap.m[4][2] = 0.25f;
  ImageAttributes attributes;
  attributes.SetColorMatrix(&swap);
  ASSERT_EQ(graphics.DrawImage(picture.get(), Rect(0, 0, 1, 1), 0, 0, 1, 1, UnitPixel, &attributes), Ok);
  EXPECT_TRUE(Near(dest.Argb(0, 0), 0xFF4020A0, 1));
}

TEST_F(GdiPlus, DrawImageCutsTheSourceAndIgnoresWhatLiesOutsideIt) {
  auto quad = MakeBitmap(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
  MemoryCanvas dest(4, 4, 32, false);  // bottom-up target
  dest.Fill(0xFF000000);
  Graphics graphics(dest.dc());
  // Nearest neighbour keeps the stretched green pixel pure; a smoothing mode could mix in its
  // neighbours and break the exact comparisons.
  graphics.SetInterpolationMode(InterpolationModeNearestNeighbor);
  // The green pixel stretched to 2x2 at (2, 0).
  ASSERT_EQ(graphics.DrawImage(quad.get(), Rect(2, 0, 2, 2), 1, 0, 1, 1, UnitPixel, nullptr), Ok);
  EXPECT_EQ(dest.Argb(2, 0), 0xFF00FF00u);
  EXPECT_EQ(dest.Argb(3, 1), 0xFF00FF00u);
  EXPECT_EQ(dest.Argb(1, 0), 0xFF000000u);
  // A source rectangle reaching past the picture draws only the part inside.
  ASSERT_EQ(graphics.DrawImage(quad.get(), Rect(0, 2, 2, 2), 1, 1, 2, 2, UnitPixel, nullptr), Ok);
  // Of the source square from (1, 1) to (3, 3) only the white pixel (1, 1) exists. It lands at (0,
  // 2) at its own size and is not stretched over the whole target square.
  EXPECT_EQ(dest.Argb(0, 2), 0xFFFFFFFFu);
  EXPECT_EQ(dest.Argb(1, 2), 0xFF000000u);
  EXPECT_EQ(dest.Argb(0, 3), 0xFF000000u);
}

TEST_F(GdiPlus, TextureBrushTilesFromTheOriginAndFollowsTheTransform) {
  // An asymmetric tile: a mirrored or transposed tile would show.
  auto tile = MakeBitmap(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00});
  MemoryCanvas dest(8, 8);
  Graphics graphics(dest.dc());
  graphics.SetInterpolationMode(InterpolationModeNearestNeighbor);
  TextureBrush brush(tile.get(), WrapModeTile);
  ASSERT_EQ(graphics.FillRectangle(&brush, 0, 0, 4, 4), Ok);
  EXPECT_EQ(dest.Argb(0, 0), 0xFFFF0000u);
  // The tile repeats every two pixels, so (3, 0) shows tile pixel (1, 0), and (2, 3) below shows
  // tile pixel (0, 1).
  EXPECT_EQ(dest.Argb(3, 0), 0xFF00FF00u);
  EXPECT_EQ(dest.Argb(2, 3), 0xFF0000FFu);
  EXPECT_EQ(dest.Argb(3, 3), 0xFFFFFF00u);
  EXPECT_EQ(dest.Argb(4, 4), 0u);  // outside the rectangle

  // Scaled by 2 and moved to (4, 4): one tile covers the 4x4 corner.
  graphics.ResetTransform();
  graphics.ScaleTransform(2, 2);
  // New transforms are applied before the earlier ones by default, so a point is first moved and
  // then scaled: (0, 0) goes to (2, 2) and on to (4, 4). Each tile pixel covers a 2x2 square
  // there, which puts green at (6, 4).
  graphics.TranslateTransform(2, 2);
  ASSERT_EQ(graphics.FillRectangle(&brush, 0, 0, 2, 2), Ok);
  EXPECT_EQ(dest.Argb(4, 4), 0xFFFF0000u);
  EXPECT_EQ(dest.Argb(5, 5), 0xFFFF0000u);
  EXPECT_EQ(dest.Argb(6, 4), 0xFF00FF00u);
  EXPECT_EQ(dest.Argb(7, 7), 0xFFFFFF00u);
}

TEST_F(GdiPlus, TextureBrushFromAPieceWithAttributes) {
  auto picture = MakeBitmap(3, 1, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF});
  ColorMatrix matrix{};
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
  matrix.m[3][3] = 0.5f;
  ImageAttributes attributes;
  attributes.SetColorMatrix(&matrix);
  // This brush constructor takes no wrap mode of its own, so tiling is asked for through the
  // attributes.
  attributes.SetWrapMode(WrapModeTile, Color(255, 0, 0, 0));
  TextureBrush brush(picture.get(), RectF(1, 0, 1, 1), &attributes);
  ASSERT_EQ(brush.GetLastStatus(), Ok);
  Bitmap target(2, 2);
  Graphics graphics(&target);
  ASSERT_EQ(graphics.FillRectangle(&brush, 0, 0, 2, 2), Ok);
  Color colour;
  // The brush piece is the single green pixel, so (1, 1) is reached only by repeating it. The
  // target starts transparent, hence half alpha with the straight green still at 255.
  target.GetPixel(1, 1, &colour);
  EXPECT_NEAR(colour.GetA(), 128, 1);
  EXPECT_EQ(colour.GetG(), 255);
  EXPECT_EQ(colour.GetR(), 0);
}

TEST_F(GdiPlus, PngEncodingRoundTripsThroughAStream) {
  auto picture = MakeBitmap(2, 1, {0xFFFF0000, 0x8000FF00});
  IStream* stream = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
  const CLSID png = PngEncoder();
  ASSERT_EQ(picture->Save(stream, &png), Ok);
  LARGE_INTEGER zero{0};
  // Save leaves the stream behind the written bytes, and loading reads from the current position.
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  std::unique_ptr<Image> loaded(Image::FromStream(stream));
  stream->Release();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetWidth(), 2u);
  // LockBits belongs to Bitmap and not to Image, hence the cast.
  auto* bitmap = static_cast<Bitmap*>(loaded.get());
  BitmapData data{};
  Rect all(0, 0, 2, 1);
  ASSERT_EQ(bitmap->LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
  // Both pixels lie in the first row, so the stride is not needed. The pointer holds only until
  // UnlockBits.
  const auto* pixels = static_cast<const ARGB*>(data.Scan0);
  EXPECT_EQ(pixels[0], 0xFFFF0000u);
  EXPECT_TRUE(Near(pixels[1], 0x8000FF00, 1));
  bitmap->UnlockBits(&data);
  // Neither a stream nor a known encoder is given; only the failure itself is checked, not which
  // status reports it.
  CLSID other{};
  EXPECT_NE(picture->Save(static_cast<IStream*>(nullptr), &other), Ok);
}

TEST_F(GdiPlus, ClearAndSolidFillOnAnImage) {
  Bitmap target(3, 3);
  Graphics graphics(&target);
  graphics.Clear(Color(255, 255, 255, 255));
  SolidBrush half(Color(128, 0, 0, 0));
  graphics.FillRectangle(&half, Rect(1, 1, 1, 1));
  Color colour;
  target.GetPixel(1, 1, &colour);
  // Black at alpha 128 leaves 127/255 of the white, which is 127.
  EXPECT_NEAR(colour.GetR(), 127, 1);
  target.GetPixel(0, 0, &colour);
  EXPECT_EQ(colour.GetValue(), 0xFFFFFFFFu);
}

TEST_F(GdiPlus, BadPictureBytesGiveNoImage) {
  for (const std::vector<std::uint8_t>& bytes :
       {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}}) {
    HGLOBAL block = GlobalAlloc(GHND, bytes.size());
    if (!bytes.empty()) std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    // Unreadable bytes give a null pointer, not an Image carrying an error status, so callers have
    // to test the pointer.
    EXPECT_EQ(Image::FromStream(stream), nullptr);
    stream->Release();
  }
}

// Plain TEST and not the fixture, because GDI+ must not be running here. It depends on other users
// having shut GDI+ down.
TEST(GdiPlusStartup, ImagesNeedAStartedGdiplus) {
  IStream* stream = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
  EXPECT_EQ(Image::FromStream(stream), nullptr);
  stream->Release();
  Bitmap bitmap(2, 2);
  // The constructor cannot return an error, so the failure is kept in the object's status.
  EXPECT_EQ(bitmap.GetLastStatus(), GdiplusNotInitialized);
}

}  // namespace
