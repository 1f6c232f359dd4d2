// JPEG and GIF pictures, exact straight pixels through CImage, and saving by
// the file's extension. The pictures are written with the format libraries.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "PictureSamples.h"
#include "atlimage/CImage.h"
#include "gdi_test_support.h"
#include "test_environment.h"

namespace {

using gdi_test::Stream;
using picture_samples::Bytes;

// Reads the stored bytes instead of calling GetPixel, since a COLORREF carries no alpha. Only
// three bytes are copied at 24 bits, which keeps the last pixel from being read past its end; the
// alpha is then set to opaque so both depths compare alike.
std::uint32_t At(CImage& image, int x, int y) {
  std::uint32_t value = 0;
  std::memcpy(&value, image.GetPixelAddress(x, y), image.GetBPP() / 8);
  return image.GetBPP() == 32 ? value : (value | 0xFF000000u);
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    // The bytes are made signed before subtracting, because an unsigned difference below zero
    // would wrap to a huge value.
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
      return false;
    }
  }
  return true;
}

// The right half adds 1 and the lower half adds 2 to the index, so (12, 3) is green and (3, 12) is
// blue. The borders at 8 match the edge of JPEG's 8x8 blocks.
std::uint32_t Quadrants(int x, int y) {
  static constexpr std::uint32_t kColours[4] = {0xFFD02020, 0xFF20D020, 0xFF2020D0, 0xFFF0F0F0};
  return kColours[(x >= 8 ? 1 : 0) + (y >= 8 ? 2 : 0)];
}

TEST(JpegPictures, BaselineAndProgressiveDecodeAsOpaqueImages) {
  const auto pixels = picture_samples::Pattern(16, 16, Quadrants);
  // A progressive file stores its coefficients in several scans, a baseline file in one pass; the
  // decoded picture has to meet the same expectations.
  for (const bool progressive : {false, true}) {
    Stream s(picture_samples::Jpeg(pixels, 95, progressive));
    CImage image;
    ASSERT_EQ(image.Load(s.stream), S_OK) << progressive;
    EXPECT_EQ(image.GetWidth(), 16);
    EXPECT_EQ(image.GetHeight(), 16);
    // JPEG has no alpha, so the image gets three bytes per pixel and no alpha channel.
    EXPECT_EQ(image.GetBPP(), 24);
    EXPECT_FALSE(image.HasAlphaChannel());
    // Lossy: the middle of each quadrant is near its colour.
    for (const auto& [x, y] : {std::pair{3, 3}, {12, 3}, {3, 12}, {12, 12}}) {
      EXPECT_TRUE(Near(At(image, x, y), Quadrants(x, y), 12)) << std::hex << At(image, x, y) << " at " << x << "," << y;
    }
  }
}

TEST(GifPictures, TransparentIndexAndInterlacedRowsLandWhereTheyBelong) {
  // Row y holds index y % 3 everywhere; index 1 is transparent in the first.
  const int width = 5, height = 11;
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(width * height));
  // GIF interlacing stores the rows as 0, 8, 4, 2, 6, 10, 1, 3 and so on. Were they left in that
  // order, row 1 would show row 8 with index 2 where index 1 belongs.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) indices[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(y % 3);
  }
  const std::vector<std::uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF};
  struct Case {
    int transparent;
    bool interlaced;
  };
  for (const Case c : {Case{1, false}, Case{-1, true}}) {
    Stream s(picture_samples::Gif(width, height, palette, indices, c.transparent, c.interlaced));
    CImage image;
    ASSERT_EQ(image.Load(s.stream), S_OK);
    ASSERT_EQ(image.GetWidth(), width);
    ASSERT_EQ(image.GetHeight(), height);
    EXPECT_EQ(image.HasAlphaChannel(), c.transparent >= 0);
    for (int y = 0; y < height; ++y) {
      // A transparent pixel is expected as zero throughout, without the palette's green left under
      // the zero alpha. With -1 no index matches, so every row is opaque.
      const std::uint32_t expected = (c.transparent == y % 3) ? 0u : (0xFF000000u | palette[y % 3]);
      EXPECT_EQ(At(image, 2, y), expected) << "row " << y << (c.interlaced ? " interlaced" : "");
    }
  }
}

TEST(PictureLimits, JpegAndGifHeadersClaimingHugePicturesAreRefused) {
  // A JPEG whose frame header claims 60000 x 60000 and a GIF whose screen and
  // picture claim 65535 x 65535: both refused before any pixel is reserved.
  Bytes jpeg = picture_samples::Jpeg(picture_samples::Pattern(8, 8, Quadrants));
  // The bound keeps i + 8 inside the vector, as the patch reaches that far past the marker. Only
  // the first match is changed.
  for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // SOF0: length, precision, height, width
      // JPEG stores sizes with the high byte first: 0xEA60 is 60000.
      jpeg[i + 5] = 0xEA;
      jpeg[i + 6] = 0x60;
      jpeg[i + 7] = 0xEA;
      jpeg[i + 8] = 0x60;
      break;
    }
  }
  Bytes gif = picture_samples::Gif(2, 2, {0, 0xFFFFFF}, {0, 1, 1, 0}, -1);
  // After the six signature bytes a GIF holds the screen width and height, two bytes each.
  gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;
  Bytes cut = picture_samples::Gif(4, 4, {0, 0xFFFFFF}, std::vector<std::uint8_t>(16, 1), -1);
  cut.erase(cut.end() - 6, cut.end());  // its last six bytes cut off
  for (const Bytes& bytes : {jpeg, gif, cut, Bytes{0xFF, 0xD8, 0xFF}, Bytes{'G', 'I', 'F', '8', '9', 'a'}}) {
    Stream s(bytes);
    CImage image;
    EXPECT_TRUE(FAILED(image.Load(s.stream)));
    // A failed load must leave the CImage empty, with no half-filled bitmap attached.
    EXPECT_TRUE(image.IsNull());
  }
}

TEST(CImageStraightAlpha, TranslucentPixelsLoadWithTheirExactColour) {
  // Premultiplying and back would turn 0x80112233 into 0x80122234.
  const auto pixels = picture_samples::Pattern(3, 2, [](int x, int y) -> std::uint32_t {
    // Alpha 1 is the hardest case: premultiplied, 0xFE, 0xDC and 0xBA would all round to 1 and
    // come back as 0xFF. The third column has alpha 0 with blue 0 or 1, a colour that
    // premultiplying would wipe out.
    return x == 0 ? 0x80112233u : (x == 1 ? 0x01FEDCBAu : 0x00000000u | static_cast<std::uint32_t>(y));
  });
  Stream s(picture_samples::Png(pixels));
  CImage image;
  ASSERT_EQ(image.Load(s.stream), S_OK);
  ASSERT_EQ(image.GetBPP(), 32);
  EXPECT_EQ(At(image, 0, 0), 0x80112233u);
  EXPECT_EQ(At(image, 1, 1), 0x01FEDCBAu);
  // Saved again as PNG, the file holds the same straight pixels.
  Stream out;
  ASSERT_EQ(image.Save(out.stream, Gdiplus::ImageFormatPNG), S_OK);
  // Compares the whole picture, so the fully transparent column is checked here too.
  EXPECT_EQ(picture_samples::ReadPng(out.Bytes()).argb, pixels.argb);
}

TEST(CImageSave, TheFileExtensionChoosesTheFormat) {
  const auto folder = winsim::testing::Sandbox() / "tmp";
  std::filesystem::create_directories(folder);
  CImage image;
  ASSERT_TRUE(image.Create(16, 16, 32, CImage::createAlphaChannel));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // The upper half is opaque and the lower half has alpha 0x40. That gives (3, 3) a colour
      // that survives even in JPEG, while (12, 12) tests whether alpha is kept.
      const std::uint32_t pixel = (Quadrants(x, y) & 0x00FFFFFFu) | (y < 8 ? 0xFF000000u : 0x40000000u);
      std::memcpy(image.GetPixelAddress(x, y), &pixel, 4);
    }
  }
  struct Case {
    const char* name;
    HRESULT result;
    std::vector<std::uint8_t> magic;
  };
  // The mixed upper and lower case shows that the extension is matched without regard to case. GIF
  // is refused for saving although it can be loaded.
  const Case cases[] = {{"a.PNG", S_OK, {0x89, 'P', 'N', 'G'}},
                        {"b.bmp", S_OK, {'B', 'M'}},
                        {"c.jpeg", S_OK, {0xFF, 0xD8, 0xFF}},
                        {"d.JPG", S_OK, {0xFF, 0xD8, 0xFF}},
                        {"e.gif", E_FAIL, {}},
                        {"f.tiff", E_FAIL, {}}};
  for (const Case& c : cases) {
    const auto path = folder / c.name;
    const std::u16string wide = path.u16string();
    EXPECT_EQ(image.Save(reinterpret_cast<LPCWSTR>(wide.c_str())), c.result) << c.name;
    if (c.result != S_OK) {
      // A refused save must not leave an empty or partial file behind.
      EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GE(bytes.size(), c.magic.size());
    EXPECT_TRUE(std::equal(c.magic.begin(), c.magic.end(), bytes.begin())) << c.name;
    CImage back;
    ASSERT_EQ(back.Load(reinterpret_cast<LPCWSTR>(wide.c_str())), S_OK) << c.name;
    EXPECT_EQ(back.GetWidth(), 16);
    // The tolerance is there for the two JPEG files; PNG and BMP pass through the same check.
    EXPECT_TRUE(Near(At(back, 3, 3), Quadrants(3, 3), 8)) << c.name;
    // A first byte of 0xFF marks the JPEG cases, which cannot store alpha; 0x89 and 'B' let PNG
    // and BMP through to the exact check.
    if (c.magic[0] != 0xFF) {  // lossless formats keep the straight alpha exactly
      EXPECT_EQ(At(back, 12, 12), (Quadrants(12, 12) & 0x00FFFFFFu) | 0x40000000u) << c.name;
    }
  }
}

}  // namespace
