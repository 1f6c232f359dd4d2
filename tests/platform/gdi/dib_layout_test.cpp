#include <cstring>

#include "atlimage/CImage.h"
#include "gdi_test_support.h"
#include "winsim/gdi_testing.h"

namespace {

struct Layout {
  int height;  // as given to CImage::Create
  int bpp;
  int pitch;   // expected
};

class DibLayout : public ::testing::TestWithParam<Layout> {};

TEST_P(DibLayout, PitchSignAndPixelAddressFollowTheOrientation) {
  const Layout layout = GetParam();
  CImage image;
  ASSERT_TRUE(image.Create(5, layout.height, layout.bpp, layout.bpp == 32 ? CImage::createAlphaChannel : 0));
  EXPECT_EQ(image.GetPitch(), layout.pitch);
  EXPECT_EQ(image.GetBPP(), layout.bpp);
  EXPECT_EQ(image.GetWidth(), 5);
  EXPECT_EQ(image.GetHeight(), 3);
  // Pixel (x, y) lives at GetBits() + y * pitch + x * bytes, whatever the orientation.
  auto* bits = static_cast<std::uint8_t*>(image.GetBits());
  std::uint8_t* p = bits + 2 * image.GetPitch() + 4 * (layout.bpp / 8);
  p[0] = 0x11;
  p[1] = 0x22;
  p[2] = 0x33;
  EXPECT_EQ(image.GetPixel(4, 2), RGB(0x33, 0x22, 0x11));
  EXPECT_EQ(image.GetPixelAddress(4, 2), p);

  // The bitmap handle sees the same memory: the DIB's lowest address holds
  // the bottom row of a bottom-up section and the top row of a top-down one.
  BITMAP info{};
  ASSERT_EQ(GetObjectW(static_cast<HBITMAP>(image), sizeof info, &info), static_cast<int>(sizeof info));
  const auto* lowest = static_cast<std::uint8_t*>(info.bmBits);
  const std::uint8_t* expectedRow = layout.pitch < 0 ? lowest : lowest + 2 * info.bmWidthBytes;
  EXPECT_EQ(expectedRow + 4 * (layout.bpp / 8), p);
}

INSTANTIATE_TEST_SUITE_P(Orientations, DibLayout,
                         ::testing::Values(Layout{3, 32, -20}, Layout{-3, 32, 20}, Layout{3, 24, -16},
                                           Layout{-3, 24, 16}));

TEST(DibSection, GetDIBitsCopiesRowsInTheCallersOrder) {
  gdi_test::MemoryCanvas canvas(2, 2, 32, false);
  canvas.Set(0, 0, 0xFF0000FF);  // top-left blue
  canvas.Set(1, 1, 0xFFFF0000);  // bottom-right red
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 2;
  info.bmiHeader.biHeight = -2;  // ask for top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  std::uint32_t rows[4] = {};
  EXPECT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), 0, 2, rows, &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(rows[0], 0xFF0000FFu);
  EXPECT_EQ(rows[3], 0xFFFF0000u);
}

TEST(DibSection, AbsurdOrMalformedSectionsAreRefused) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = reinterpret_cast<void*>(1);
  for (auto [width, height] : {std::pair{0, 10}, {10, 0}, {-5, 10}, {40000, 40000}, {16384, 16384}}) {
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << width << "x" << height;
    EXPECT_EQ(bits, nullptr);
  }
  info.bmiHeader.biWidth = 4;
  info.bmiHeader.biHeight = 4;
  info.bmiHeader.biBitCount = 8;
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(GdiObjects, CreatedObjectsAreCountedUntilDeleted) {
  const std::size_t before = winsim::gdi::LiveGdiObjectCount();
  const std::size_t dcsBefore = winsim::gdi::LiveDcCount();
  {
    gdi_test::MemoryCanvas canvas(4, 4);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_EQ(winsim::gdi::LiveGdiObjectCount(), before + 2);
    EXPECT_EQ(winsim::gdi::LiveDcCount(), dcsBefore + 1);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush));  // a stale handle is refused, not reused
    // A bitmap still selected into a DC cannot go.
    EXPECT_FALSE(DeleteObject(canvas.bitmap()));
  }
  EXPECT_EQ(winsim::gdi::LiveGdiObjectCount(), before);
  EXPECT_EQ(winsim::gdi::LiveDcCount(), dcsBefore);
}

}  // namespace
