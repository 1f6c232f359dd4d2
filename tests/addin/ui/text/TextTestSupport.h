// A page-like root with a display scale, and a 32-bit bitmap to draw into.
#pragma once

#include <cstdint>

#include <gdi/gdi.h>
#include <windows.h>

#include "ui/tree/WLNode.h"

class ScaledRoot : public CWLNode {
 public:
  explicit ScaledRoot(float displayScale) : CWLNode("page") {
    MarkAsPageRoot(nullptr);
    SetScale(displayScale);
  }
  void Invalidate(const RectF*) override {}
  float GetScale(std::int32_t axis) override { return axis == 0 ? scale.x : scale.y; }
};

class Canvas {
 public:
  Canvas(int width, int height) {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    previous_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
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
