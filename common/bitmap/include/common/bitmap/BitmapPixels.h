// Reading an HBITMAP's pixels, written once: the size from GetObjectW, the
// rows from GetDIBits as 32-bit values, top row first. Header-only and made
// of Win32 calls alone, so the add-in uses it as it uses any Win32 call and
// the stand-ins' tests read their bitmaps back the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <gdi/gdi.h>
#include <windows.h>

// The BITMAPINFO of 32-bit BI_RGB rows, top row first (a negative height).
inline BITMAPINFO TopDown32BitInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

struct BitmapPixels {
  int width = 0;
  int height = 0;
  // 0xAARRGGBB (blue in the lowest byte), row after row from the top.
  std::vector<std::uint32_t> pixels;
};

// Nothing when the handle is no bitmap, the bitmap is empty, or not every
// row could be read.
inline std::optional<BitmapPixels> ReadBitmapPixels(HBITMAP bitmap) {
  BITMAP shape{};
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof shape, &shape) == 0 || shape.bmWidth <= 0 || shape.bmHeight <= 0)
    return std::nullopt;
  BitmapPixels read;
  read.width = shape.bmWidth;
  read.height = shape.bmHeight;
  read.pixels.assign(static_cast<std::size_t>(read.width) * static_cast<std::size_t>(read.height), 0);
  BITMAPINFO info = TopDown32BitInfo(read.width, read.height);
  HDC dc = CreateCompatibleDC(nullptr);
  const int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(read.height), read.pixels.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (lines != read.height) return std::nullopt;
  return read;
}
