// A 32-bit bitmap selected into a memory DC, to draw into and read back.
#pragma once

#include <gdi/gdi.h>
#include <windows.h>

#include "common/bitmap/BitmapPixels.h"

// Drawing goes through Dc() into a top-down 32-bit DIB section, and Pixel() reads the result back
// from the same DC; copying is barred because two owners would delete the same handles twice.
class Canvas {
 public:
  Canvas(int width, int height) {
    dc_ = CreateCompatibleDC(nullptr);
    const BITMAPINFO info = TopDown32BitInfo(width, height);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    previous_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    // The DC's first bitmap goes back in before the delete, as GDI does not delete a bitmap still
    // selected.
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC Dc() const { return dc_; }
  void Fill(COLORREF colour, int width, int height) {
    const RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }
  COLORREF Pixel(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  void* bits_ = nullptr;
};
