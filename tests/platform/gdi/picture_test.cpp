/*
 * Checks movable global memory blocks, an IStream, and CImage creating, saving, loading and
 * drawing pictures. The round-trip tests write pixels into one image, save it to a stream or a
 * file, load that into a second CImage and compare pixels. A stream has to be rewound between the
 * save and the load, because both work from its current position. Paint and At reach raw pixels
 * through GetPixelAddress, so the tests do not depend on whether rows are stored top-down or
 * bottom-up.
 */
#include <cstring>
#include <fstream>
#include <vector>

#include "atlimage/CImage.h"
#include "gdi_test_support.h"
#include "objidl.h"
#include "test_environment.h"

namespace {

using gdi_test::Stream;

TEST(GlobalMemory, BlocksGrowKeepTheirBytesAndRefuseStaleHandles) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4);
  ASSERT_NE(block, nullptr);
  auto* bytes = static_cast<std::uint8_t*>(GlobalLock(block));
  EXPECT_EQ(bytes[3], 0);
  bytes[0] = 42;
  GlobalUnlock(block);
  // The block is unlocked before it is resized, and the handle must stay the same. The contents
  // may move, so the pointer from the first lock is not used again and the block is locked anew.
  ASSERT_EQ(GlobalReAlloc(block, 1000, GMEM_MOVEABLE), block);
  EXPECT_EQ(GlobalSize(block), 1000u);
  EXPECT_EQ(static_cast<std::uint8_t*>(GlobalLock(block))[0], 42);
  GlobalUnlock(block);
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalLock(block), nullptr);
  // GlobalFree returns null on success and the handle itself on failure, so getting the handle
  // back means the second free was refused.
  EXPECT_EQ(GlobalFree(block), block);
}

TEST(HGlobalStream, ReadsWritesSeeksAndReportsItsSize) {
  Stream s;
  const char text[] = "0123456789";
  ULONG done = 0;
  ASSERT_EQ(s.stream->Write(text, 10, &done), S_OK);
  EXPECT_EQ(done, 10u);
  // Four bytes back from the end of ten lands at position 6, leaving "6789" for the read of eight
  // below.
  LARGE_INTEGER back{-4};
  ULARGE_INTEGER at{};
  ASSERT_EQ(s.stream->Seek(back, STREAM_SEEK_END, &at), S_OK);
  EXPECT_EQ(at.QuadPart, 6u);
  char read[8] = {};
  EXPECT_EQ(s.stream->Read(read, 8, &done), S_FALSE);  // short read at the end
  EXPECT_EQ(done, 4u);
  EXPECT_EQ(std::string(read, 4), "6789");
  LARGE_INTEGER before{-1};
  EXPECT_EQ(s.stream->Seek(before, STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);
  STATSTG stat{};
  ASSERT_EQ(s.stream->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.cbSize.QuadPart, 10u);
  IUnknown* unknown = nullptr;
  ASSERT_EQ(s.stream->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  // QueryInterface added a reference. Releasing it must bring the count back to 1, the reference
  // that existed before.
  EXPECT_EQ(unknown->Release(), 1u);
}

// A 32-bit image with straight alpha and distinct colours per corner.
void Paint(CImage& image) {
  const std::uint32_t colours[4] = {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xC0102030};
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      // Integer division picks the quadrant: in an 8x6 image, (7, 0) gives row 0 and column 1, so
      // index 1, while (0, 5) gives row 1 and column 0, so index 2.
      const std::uint32_t c = colours[(y * 2 / image.GetHeight()) * 2 + (x * 2 / image.GetWidth())];
      auto* p = static_cast<std::uint8_t*>(image.GetPixelAddress(x, y));
      std::memcpy(p, &c, 4);
    }
  }
}

std::uint32_t At(CImage& image, int x, int y) {
  std::uint32_t value = 0;
  std::memcpy(&value, image.GetPixelAddress(x, y), 4);
  return value;
}

TEST(CImagePng, RoundTripKeepsStraightAlphaPixelsAndSize) {
  // A negative height asks for a top-down bitmap and a positive one for bottom-up. Both must save
  // the same picture, and the loaded height is 6 either way.
  for (int height : {6, -6}) {
    CImage image;
    ASSERT_TRUE(image.Create(8, height, 32, CImage::createAlphaChannel));
    Paint(image);
    Stream s;
    ASSERT_EQ(image.Save(s.stream, Gdiplus::ImageFormatPNG), S_OK);
    s.Rewind();
    CImage loaded;
    ASSERT_EQ(loaded.Load(s.stream), S_OK);
    EXPECT_EQ(loaded.GetWidth(), 8);
    EXPECT_EQ(loaded.GetHeight(), 6);
    EXPECT_EQ(loaded.GetBPP(), 32);
    EXPECT_TRUE(loaded.HasAlphaChannel());
    EXPECT_TRUE(gdi_test::Near(At(loaded, 0, 0), 0xFFFF0000));
    EXPECT_TRUE(gdi_test::Near(At(loaded, 7, 0), 0x8000FF00, 2));
    // Only the alpha is compared here, since the colour beneath a fully transparent pixel has no
    // visible effect.
    EXPECT_EQ(At(loaded, 0, 5) >> 24, 0u);
    EXPECT_TRUE(gdi_test::Near(At(loaded, 7, 5), 0xC0102030, 2));
  }
}

TEST(CImagePng, OpaqueImagesLoadAsTwentyFourBits) {
  CImage image;
  ASSERT_TRUE(image.Create(3, 2, 32));  // no alpha channel: the alpha byte means nothing
  image.SetPixel(2, 1, RGB(1, 2, 3));
  Stream s;
  ASSERT_EQ(image.Save(s.stream, Gdiplus::ImageFormatPNG), S_OK);
  s.Rewind();
  CImage loaded;
  ASSERT_EQ(loaded.Load(s.stream), S_OK);
  EXPECT_EQ(loaded.GetBPP(), 24);
  EXPECT_FALSE(loaded.HasAlphaChannel());
  EXPECT_EQ(loaded.GetPixel(2, 1), RGB(1, 2, 3));
  EXPECT_EQ(loaded.GetPixel(0, 0), RGB(0, 0, 0));
}

TEST(CImagePng, SavesAndLoadsFiles) {
  const auto path = winsim::testing::Sandbox() / "tmp" / "picture.png";
  std::filesystem::create_directories(path.parent_path());
  CImage image;
  ASSERT_TRUE(image.Create(4, 4, 32, CImage::createAlphaChannel));
  Paint(image);
  const std::u16string wide = path.u16string();
  // No format is passed, so the encoder has to be chosen from the .png extension. GUID_NULL below
  // asks for the same choice explicitly.
  ASSERT_EQ(image.Save(reinterpret_cast<LPCWSTR>(wide.c_str())), S_OK);
  CImage loaded;
  ASSERT_EQ(loaded.Load(reinterpret_cast<LPCWSTR>(wide.c_str())), S_OK);
  EXPECT_TRUE(gdi_test::Near(At(loaded, 0, 0), 0xFFFF0000));
  EXPECT_EQ(image.Save(u"picture.gif", GUID_NULL), E_FAIL);  // no GIF encoder
  EXPECT_EQ(image.Save(u"picture", GUID_NULL), E_FAIL);      // no extension, no format
}

TEST(CImageBmp, LoadsBottomUpTwentyFourBitFiles) {
  // 2x2, bottom row first, rows padded to 8 bytes.
  std::vector<std::uint8_t> bmp(54 + 16, 0);
  // Each header field is little-endian and small enough to fit its lowest byte: pixel data at
  // offset 54, a 40-byte info header, width 2, height 2, one plane, 24 bits per pixel. The
  // remaining header bytes stay zero.
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[10] = 54;
  bmp[14] = 40;
  bmp[18] = 2;
  bmp[22] = 2;
  bmp[26] = 1;
  bmp[28] = 24;
  // Pixels are stored blue, green, red. The first three bytes, 0, 0, 255, are therefore red at the
  // bottom left, (0, 1), and the top row starts with 255, 0, 0, which is blue at (0, 0).
  const std::uint8_t rows[16] = {0, 0, 255, 0, 255, 0, 0, 0, /* top */ 255, 0, 0, 255, 255, 255, 0, 0};
  std::memcpy(bmp.data() + 54, rows, 16);
  Stream s(bmp);
  CImage image;
  ASSERT_EQ(image.Load(s.stream), S_OK);
  EXPECT_EQ(image.GetPixel(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(image.GetPixel(1, 0), RGB(255, 255, 255));
  EXPECT_EQ(image.GetPixel(0, 1), RGB(255, 0, 0));
}

// Builds a PNG signature and an IHDR chunk with the given size, and no pixel data after it. A
// loader can thus meet a huge claimed size without the test holding a huge file.
std::vector<std::uint8_t> PngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (std::uint32_t v : {width, height}) {
    // PNG stores integers with the high byte first, so the shift runs from 24 down to 0.
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  // Eight bits per channel, colour type 6 (RGB with alpha), three zero method bytes, then four
  // zero bytes in the place of the chunk's CRC.
  for (std::uint8_t b : {8, 6, 0, 0, 0, 0, 0, 0, 0}) bytes.push_back(b);
  return bytes;
}

TEST(BadPictures, AreRefusedWithAFailureNotAnImage) {
  std::vector<std::uint8_t> truncated;
  {
    CImage image;
    ASSERT_TRUE(image.Create(4, 4, 32, CImage::createAlphaChannel));
    Stream s;
    image.Save(s.stream, Gdiplus::ImageFormatPNG);
    truncated = s.Bytes();
    // Keeps the front half, so the data still begins like a real PNG but stops early.
    truncated.resize(truncated.size() / 2);
  }
  const std::vector<std::vector<std::uint8_t>> cases = {
      {},                                      // nothing
      {'h', 'e', 'l', 'l', 'o'},               // not a picture
      PngHeaderClaiming(100000, 100000),       // absurd dimensions
      PngHeaderClaiming(16384, 16384),         // 1 GiB of pixels
      PngHeaderClaiming(0, 10),                // no pixels
      truncated,                               // cut short
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Stream s(cases[i]);
    CImage image;
    EXPECT_TRUE(FAILED(image.Load(s.stream))) << "case " << i;
    EXPECT_TRUE(image.IsNull()) << "case " << i;
  }
  CImage image;
  // The cast selects the stream overload; a bare nullptr would fit the file name overload as well.
  EXPECT_TRUE(FAILED(image.Load(static_cast<IStream*>(nullptr))));
}

TEST(CImageDraw, DrawBlendsImagesWithAlphaAndCopiesOthers) {
  gdi_test::MemoryCanvas dest(2, 1);
  dest.Fill(0xFF0000FF);
  CImage image;
  ASSERT_TRUE(image.Create(1, 1, 32, CImage::createAlphaChannel));
  const std::uint32_t halfRed = 0x80800000;  // premultiplied, as callers prepare it
  std::memcpy(image.GetBits(), &halfRed, 4);
  ASSERT_TRUE(image.Draw(dest.dc(), 0, 0));
  // Premultiplied blending adds the source to the destination scaled by 255 - 128 = 127: red is
  // 0x80, blue is 255 * 127 / 255 = 0x7F, and alpha is 128 + 127 = 255.
  EXPECT_TRUE(gdi_test::Near(dest.Argb(0, 0), 0xFF80007F, 2));
  // The same bits are drawn again with the alpha flag off, so the flag alone decides between
  // blending and copying.
  image.SetHasAlphaChannel(false);
  ASSERT_TRUE(image.Draw(dest.dc(), 1, 0));
  EXPECT_EQ(dest.Argb(1, 0), halfRed);  // copied as is
}

}  // namespace
