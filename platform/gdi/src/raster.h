// The pixels of a GDI+ image: premultiplied 32-bit, top-down, as cairo's
// ARGB32 holds them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pixel_view.h"

namespace winsim::gdi {

struct Raster {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  PixelView View() {
    return PixelView{reinterpret_cast<std::uint8_t*>(pixels.data()), static_cast<std::ptrdiff_t>(width) * 4, width,
                     height, 32};
  }
  std::uint32_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }

  // Transparent pixels; null (and a log line) for sizes out of range.
  static std::shared_ptr<Raster> Make(int width, int height);
};

}  // namespace winsim::gdi
