#include "common/bitmap_png.h"

#include <vector>

#include <cairo.h>

#include "gdi/gdi.h"

namespace winsim::office::common {

bool SaveBitmapPng(HBITMAP bitmap, const std::filesystem::path& png) {
  BITMAP info{};
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof(info), &info) == 0) return false;
  const int width = info.bmWidth;
  const int height = info.bmHeight;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  const int stride = cairo_image_surface_get_stride(surface);
  BITMAPINFO request{};
  request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  request.bmiHeader.biWidth = width;
  request.bmiHeader.biHeight = -height;  // top-down rows, as cairo keeps them
  request.bmiHeader.biPlanes = 1;
  request.bmiHeader.biBitCount = 32;
  request.bmiHeader.biCompression = BI_RGB;
  std::vector<unsigned char> rows(static_cast<std::size_t>(width) * 4 * height);
  HDC screen = GetDC(nullptr);
  const int lines = GetDIBits(screen, bitmap, 0, height, rows.data(), &request, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  bool written = false;
  if (lines == height) {
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        unsigned char* to = pixels + y * stride + x * 4;
        const unsigned char* from = rows.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        to[3] = 0xFF;  // a face is opaque
      }
    cairo_surface_mark_dirty(surface);
    written = cairo_surface_write_to_png(surface, png.c_str()) == CAIRO_STATUS_SUCCESS;
  }
  cairo_surface_destroy(surface);
  return written;
}

}  // namespace winsim::office::common
