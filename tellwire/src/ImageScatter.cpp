#include "ImageScatter.h"

#include <algorithm>
#include <cstdlib>

namespace tellwire {

void ScatterPixels(PixelImage& image, int level) {
  const int w = image.width;
  const int h = image.height;
  if (w <= 0 || h <= 0) return;
  const int d = static_cast<int>(static_cast<float>(level) * static_cast<float>(w) / 297.0f);
  if (d < 0) return;

  // Shrink into A, centred, leaving a transparent border.
  std::vector<std::uint32_t> a(static_cast<size_t>(w) * h, 0);
  const float sx = static_cast<float>(w) / static_cast<float>(w + 2 * d);
  const float sy = static_cast<float>(h) / static_cast<float>(h + 2 * d);
  const int nw = static_cast<int>(static_cast<float>(w) * sx);
  const int nh = static_cast<int>(static_cast<float>(h) * sy);
  const int ox = (w - nw) / 2;
  const int oy = (h - nh) / 2;
  for (int i = 0; i < nh; ++i) {
    const int sourceY = std::min(static_cast<int>(static_cast<float>(i) / sy), h - 1);
    for (int j = 0; j < nw; ++j) {
      const int sourceX = std::min(static_cast<int>(static_cast<float>(j) / sx), w - 1);
      a[static_cast<size_t>(i + oy) * w + (j + ox)] = image.pixels[static_cast<size_t>(sourceY) * w + sourceX];
    }
  }

  // Scatter into B: each pixel from a neighbour at most d away, x drawn first.
  std::vector<std::uint32_t> b(static_cast<size_t>(w) * h, 0);
  const int span = 2 * d + 1;
  for (int k = 0; k < h; ++k) {
    for (int l = 0; l < w; ++l) {
      const int first = std::rand();
      const int second = std::rand();
      const int x = std::clamp(l + first % span - d, 0, w - 1);
      const int y = std::clamp(k + second % span - d, 0, h - 1);
      b[static_cast<size_t>(k) * w + l] = a[static_cast<size_t>(y) * w + x];
    }
  }
  image.pixels = std::move(b);
}

}  // namespace tellwire
