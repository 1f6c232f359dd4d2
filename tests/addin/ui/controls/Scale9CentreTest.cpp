// The nine-grid's centre: one tile of the picture's middle, translated to the
// centre's corner and then scaled there. In the other order the translation
// would be scaled too and the centre would land away from its gap.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "../CanvasSupport.h"
#include "ui/controls/WLScale9Image.h"
#include "ui/text/GdiplusManager.h"

namespace {

constexpr COLORREF kCanvas = RGB(0, 0, 255);

// A 9 x 9 picture: a red border three pixels wide around a green middle.
void BorderedPicture(CImage& picture) {
  ASSERT_TRUE(picture.Create(9, 9, 32, CImage::createAlphaChannel));
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      const bool middle = x >= 3 && x < 6 && y >= 3 && y < 6;
      const std::uint32_t pixel = middle ? 0xFF00FF00u : 0xFFFF0000u;
      std::memcpy(picture.GetPixelAddress(x, y), &pixel, sizeof pixel);
    }
  }
}

TEST(Scale9Centre, IsTranslatedToItsGapThenScaledToFillIt) {
  GetThreadGdiplusManager()->Startup();
  CImage picture;
  BorderedPicture(picture);
  CWLScale9Image grid("grid");
  ASSERT_TRUE(grid.SetImageFromImage(&picture));
  grid.SetInsets(3);
  grid.SetAnchor(1);
  grid.SetPosition(40.0f, 30.0f);
  grid.SetSize(60.0f, 40.0f);
  Canvas canvas(160, 120);
  canvas.Fill(kCanvas, 160, 120);
  grid.Visit(canvas.Dc());

  // The gap between the borders is (43, 33) to (97, 67): green all over,
  // well inside the one-pixel overlap at its edges.
  for (const auto& [x, y] : {std::pair{45, 35}, {70, 50}, {95, 65}, {45, 65}, {95, 35}}) {
    EXPECT_EQ(canvas.Pixel(x, y), RGB(0, 255, 0)) << x << "," << y;
  }
  // The borders are red and nothing green lies outside the box.
  EXPECT_EQ(canvas.Pixel(41, 50), RGB(255, 0, 0));
  EXPECT_EQ(canvas.Pixel(70, 31), RGB(255, 0, 0));
  for (const auto& [x, y] : {std::pair{20, 20}, {110, 50}, {70, 80}, {130, 100}}) {
    EXPECT_EQ(canvas.Pixel(x, y), kCanvas) << x << "," << y;
  }
}

}  // namespace
