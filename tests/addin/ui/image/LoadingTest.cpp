/*
 * Checks loading pictures from memory and encoding them to PNG. The loading tests feed a real PNG,
 * damaged or mislabelled variants of it and a bare BMP header through one helper, and expect a
 * refused load to leave the image empty. The encoding test runs in a fixture that keeps GDI+
 * started, and sends a small picture through both a copy and a global memory block.
 */
#include <fstream>
#include <iterator>
#include <vector>

#include <gdi/gdi.h>
#include <gdiplus/gdiplus.h>

#include "TestImages.h"
#include "ui/image/WLImageUtility.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A file that cannot be opened gives an empty vector, not an error, so callers have to check for
// it.
Bytes ArtworkFile(const std::string& name) {
  std::ifstream in(std::string(ARTWORK_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value) {
  // The highest byte goes first: 100000, or 0x000186A0, is stored as 00 01 86 A0.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// A real PNG whose header claims another size.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
  Bytes bytes = ArtworkFile("progressbar_bg.png");
  // A PNG has an 8-byte signature, then a 4-byte chunk length and a 4-byte chunk type, which puts
  // the width at 16 and the height at 20.
  PutBigEndian(bytes, 16, width);
  PutBigEndian(bytes, 20, height);
  return bytes;
}

// The length is separate from the vector so that a case can claim a length its bytes do not have.
bool Load(CImage& image, const Bytes& bytes, std::int32_t length) {
  return GetImageUtility().LoadFromBuffer(&image, bytes.empty() ? nullptr : bytes.data(), length);
}

TEST(LoadFromBuffer, GoodPicturesLoad) {
  const Bytes png = ArtworkFile("progressbar_bg.png");
  ASSERT_FALSE(png.empty());
  CImage image;
  ASSERT_TRUE(Load(image, png, static_cast<std::int32_t>(png.size())));
  EXPECT_EQ(image.GetWidth(), 263);
  EXPECT_EQ(image.GetHeight(), 33);
}

TEST(LoadFromBuffer, BadBytesAreRefused) {
  const Bytes png = ArtworkFile("progressbar_bg.png");
  // 54 bytes are the 14-byte file header and the 40-byte info header, with no pixels after them.
  Bytes bmpHeader(54, 0);
  bmpHeader[0] = 'B';
  bmpHeader[1] = 'M';
  bmpHeader[18] = 0xFF, bmpHeader[19] = 0xFF, bmpHeader[20] = 0xFF, bmpHeader[21] = 0x7F;  // width 2^31 - 1
  bmpHeader[22] = 1;
  struct Case {
    const char* what;
    Bytes bytes;
    std::int32_t length;
  };
  // The two absurd PNG cases differ: 100000 is too long for a side, while 16384 x 16384 has modest
  // sides but 2^28 pixels, 1 GiB at 4 bytes each. The cut at 40 bytes still leaves the whole
  // 33-byte signature and header.
  const Case cases[] = {
      {"zero length", png, 0},
      {"negative length", png, -5},
      {"no bytes", {}, 10},
      {"not a picture", Bytes(64, 'x'), 64},
      {"cut short", png, 40},
      {"absurd PNG sides", PngClaiming(100000, 100000), static_cast<std::int32_t>(png.size())},
      {"absurd PNG area", PngClaiming(16384, 16384), static_cast<std::int32_t>(png.size())},
      {"zero PNG width", PngClaiming(0, 18), static_cast<std::int32_t>(png.size())},
      {"absurd BMP", bmpHeader, 54},
  };
  for (const Case& c : cases) {
    CImage image;
    EXPECT_FALSE(Load(image, c.bytes, c.length)) << c.what;
    EXPECT_TRUE(image.IsNull()) << c.what;
  }
}

// The add-in starts GDI+ when it connects; encoding needs it.
class Encoding : public ::testing::Test {
 protected:
  void SetUp() override {
    const Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
  }
  void TearDown() override { Gdiplus::GdiplusShutdown(token_); }

 private:
  ULONG_PTR token_ = 0;
};

TEST_F(Encoding, ImagesRoundTripThroughPng) {
  auto source = MakeImage(4, 3, Rows::BottomUp);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) SetPixel32(*source, x, y, {30, 200, 10, 255});
  // One blue pixel in the last corner of a bottom-up picture reveals a flip or a mirror image,
  // which a single colour would hide.
  SetPixel32(*source, 3, 2, {255, 0, 0, 255});
  CImage copy;
  ASSERT_TRUE(GetImageUtility().LoadFromImage(&copy, source.get()));
  EXPECT_FALSE(source->IsNull());  // the source keeps its bitmap
  ASSERT_EQ(copy.GetWidth(), 4);
  ASSERT_EQ(copy.GetHeight(), 3);
  EXPECT_EQ(copy.GetPixel(0, 0), RGB(10, 200, 30));
  EXPECT_EQ(copy.GetPixel(3, 2), RGB(0, 0, 255));

  HGLOBAL block = GetImageUtility().BitmapToPngBlock(*source);
  ASSERT_NE(block, nullptr);
  // The block is a memory handle, so it must be locked to be read, then unlocked and freed by the
  // caller.
  const auto* bytes = static_cast<const unsigned char*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[1], 'P');
  EXPECT_EQ(bytes[2], 'N');
  GlobalUnlock(block);
  GlobalFree(block);
  EXPECT_EQ(GetImageUtility().BitmapToPngBlock(nullptr), nullptr);
  CImage nothing;
  EXPECT_FALSE(GetImageUtility().LoadFromBitmap(&nothing, nullptr));
}

}  // namespace
