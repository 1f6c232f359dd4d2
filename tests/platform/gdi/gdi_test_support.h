// Small helpers the GDI tests share: a memory DC with a DIB section, pixel
// access by (x, y), a stream over bytes, the PNG encoder and a started GDI+.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "gdi/gdi.h"
#include "gdiplus/gdiplus.h"
#include "objidl.h"

namespace gdi_test {

// A stream over a copy of bytes, released by the holder.
struct Stream {
  IStream* stream = nullptr;
  explicit Stream(const std::vector<std::uint8_t>& bytes) {
    // GHND gives a movable, zeroed block. For an empty vector the copy is skipped, since data()
    // may then be null and a zero-size block has no memory to write to.
    HGLOBAL block = GlobalAlloc(GHND, bytes.size());
    if (!bytes.empty()) {
      std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
      GlobalUnlock(block);
    }
    // TRUE hands the block to the stream, which frees it on the last Release, so there is no
    // GlobalFree here.
    EXPECT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
  }
  Stream() { EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK); }
  ~Stream() { stream->Release(); }
  // The length comes from Stat and not from GlobalSize, because the block behind a growing stream
  // can be larger than what was written. The block stays the stream's, so it is only unlocked
  // after the copy.
  std::vector<std::uint8_t> Bytes() const {
    HGLOBAL block = nullptr;
    EXPECT_EQ(GetHGlobalFromStream(stream, &block), S_OK);
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    const auto* data = static_cast<const std::uint8_t*>(GlobalLock(block));
    std::vector<std::uint8_t> bytes(data, data + stat.cbSize.QuadPart);
    GlobalUnlock(block);
    return bytes;
  }
  // Writing leaves the position behind the last byte; a reader starting there would find nothing.
  void Rewind() const {
    LARGE_INTEGER zero{0};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  }
};

// A memory DC holding a 32- or 24-bit DIB section; positive height makes a
// bottom-up section.
class MemoryCanvas {
 public:
  MemoryCanvas(int width, int height, int bpp = 32, bool topDown = true) : width_(width), height_(height), bpp_(bpp) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = topDown ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bpp);
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    // The DC's first bitmap is kept because it has to be back in place before bitmap_ can be
    // deleted.
    old_ = SelectObject(dc_, bitmap_);
    // DIB rows are padded to a multiple of four bytes: 5 pixels at 24 bits take 15 bytes, and (15
    // + 3) & ~3 gives 16.
    stride_ = (width * (bpp / 8) + 3) & ~3;
    topDown_ = topDown;
  }
  // The order matters: DeleteObject refuses a bitmap that is still selected into a DC.
  ~MemoryCanvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  MemoryCanvas(const MemoryCanvas&) = delete;
  MemoryCanvas& operator=(const MemoryCanvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  // Counts y from the top in both orientations. With height 4 in a bottom-up section, y = 0
  // becomes row 3, the last in memory. Coordinates are not checked, so callers stay inside the
  // canvas.
  std::uint8_t* Pixel(int x, int y) const {
    const int row = topDown_ ? y : height_ - 1 - y;
    return bits_ + static_cast<std::ptrdiff_t>(row) * stride_ + x * (bpp_ / 8);
  }
  // 0xAARRGGBB as stored.
  std::uint32_t Argb(int x, int y) const {
    const std::uint8_t* p = Pixel(x, y);
    // A 24-bit pixel has no alpha byte and reads as opaque.
    const std::uint32_t a = bpp_ == 32 ? p[3] : 255;
    return (a << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
  }
  void Fill(std::uint32_t argb) const {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) Set(x, y, argb);
    }
  }
  void Set(int x, int y, std::uint32_t argb) const {
    std::uint8_t* p = Pixel(x, y);
    p[0] = static_cast<std::uint8_t>(argb);
    p[1] = static_cast<std::uint8_t>(argb >> 8);
    p[2] = static_cast<std::uint8_t>(argb >> 16);
    // At 24 bits the fourth byte belongs to the next pixel or the row padding.
    if (bpp_ == 32) p[3] = static_cast<std::uint8_t>(argb >> 24);
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_;
  int height_;
  int bpp_;
  int stride_ = 0;
  bool topDown_ = true;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  // Points into the section's own memory and is valid only while bitmap_ exists.
  std::uint8_t* bits_ = nullptr;
};

// Channels equal within a tolerance (rounding differs between blenders).
inline ::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected, int tolerance = 1) {
  // Comparing byte by byte keeps a small numeric difference from hiding a large one: 0x0100 and
  // 0x00FF differ by 1 as numbers but by 255 in blue.
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int e = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - e) > tolerance) {
      std::ostringstream text;
      text << std::hex << "0x" << actual << " is not near 0x" << expected;
      return ::testing::AssertionFailure() << text.str();
    }
  }
  return ::testing::AssertionSuccess();
}

// The PNG encoder's CLSID, as callers find it: by MIME type.
inline CLSID PngEncoder() {
  UINT count = 0;
  UINT size = 0;
  // The size is in bytes and exceeds count structures, since the strings they point to lie in the
  // same buffer. The CLSID is therefore returned by value before the buffer goes.
  Gdiplus::GetImageEncodersSize(&count, &size);
  std::vector<std::uint8_t> buffer(size);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  Gdiplus::GetImageEncoders(count, size, encoders);
  for (UINT i = 0; i < count; ++i) {
    if (std::u16string(encoders[i].MimeType) == u"image/png") return encoders[i].Clsid;
  }
  ADD_FAILURE() << "no PNG encoder";
  return CLSID{};
}

// Starts GDI+ before each test and shuts it down after. GDI+ objects must be locals of the test
// body, so that they are destroyed before TearDown runs.
class GdiplusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
  }
  void TearDown() override { Gdiplus::GdiplusShutdown(token_); }
  ULONG_PTR token_ = 0;
};

}  // namespace gdi_test
