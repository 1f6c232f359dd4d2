// The "atomization" effect: the picture is shrunk so that a transparent
// margin of about the spread r surrounds it, then every pixel is taken from
// a random neighbour up to r pixels away, which frays the strokes like ink
// on paper.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <foundation/logging/Log.h>

#include "PixelRows.h"
#include "ui/image/WLImageUtility.h"

WL_LOG_SOURCE("WLImageUtility")

namespace {

// The default source: one generator per thread, seeded from the C library's
// generator (which the add-in seeds when it connects), so runs differ.
int DefaultRandom() {
  thread_local std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(std::rand()) + 1u);
  return static_cast<int>(generator() & 0x7FFFFFFF);
}

// For every output column (or row), the source column of the shrunk and
// centred picture that lands there, or -1 inside the transparent margin.
std::vector<int> ShrinkMap(int size, int shrunk, int offset, float factor) {
  std::vector<int> map(static_cast<std::size_t>(size), -1);
  for (int i = 0; i < shrunk && offset + i < size; ++i)
    map[offset + i] = std::min(static_cast<int>(static_cast<float>(i) / factor), size - 1);
  return map;
}

// The effect itself, over any source of random integers; the default
// source is called directly so the per-pixel loop stays tight.
template <typename Random>
bool Atomize(CImage* image, BYTE power, Random&& random) {
  if (power == 0) return true;
  if (image == nullptr || image->IsNull() || image->GetBPP() != 32) {
    WL_LOG_AT(Debug, 639, "ApplyImageAtomization - Image is [%d] bit",
              image == nullptr || image->IsNull() ? 0 : image->GetBPP());
    return false;
  }
  const int width = image->GetWidth();
  const int height = image->GetHeight();
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  // The spread keeps only its low 8 bits, so large products wrap.
  const int spread = static_cast<int>(static_cast<long long>(static_cast<float>(power) * w / 297.0f) & 0xFF);
  const int span = 2 * spread + 1;
  const float sx = w / (w + 2.0f * static_cast<float>(spread));
  const float sy = h / (h + 2.0f * static_cast<float>(spread));
  const int shrunkWidth = static_cast<int>(w * sx);
  const int shrunkHeight = static_cast<int>(h * sy);
  const int ox = static_cast<int>(static_cast<float>(width - shrunkWidth) / 2.0f);
  const int oy = static_cast<int>(static_cast<float>(height - shrunkHeight) / 2.0f);
  const std::vector<int> sourceColumn = ShrinkMap(width, shrunkWidth, ox, sx);
  const std::vector<int> sourceRow = ShrinkMap(height, shrunkHeight, oy, sy);

  // The shrunk picture is read straight from the source through the maps;
  // only the scattered result needs a buffer of its own.
  std::vector<std::uint32_t> scattered(static_cast<std::size_t>(width) * height);
  for (int i = 0; i < height; ++i) {
    std::uint32_t* out = scattered.data() + static_cast<std::size_t>(i) * width;
    for (int j = 0; j < width; ++j) {
      const int columnOffset = random() % span - spread;
      const int rowOffset = random() % span - spread;
      const int column = std::clamp(j + columnOffset, 0, width - 1);
      const int row = std::clamp(i + rowOffset, 0, height - 1);
      const int fromRow = sourceRow[row];
      const int fromColumn = sourceColumn[column];
      std::uint32_t pixel = 0;
      if (fromRow >= 0 && fromColumn >= 0)
        std::memcpy(&pixel, ui_image::Row(*image, fromRow) + static_cast<std::size_t>(fromColumn) * 4, 4);
      out[j] = pixel;
    }
  }
  for (int i = 0; i < height; ++i)
    std::memcpy(ui_image::Row(*image, i), scattered.data() + static_cast<std::size_t>(i) * width,
                static_cast<std::size_t>(width) * 4);
  return true;
}

}  // namespace

bool WLImageUtility::ApplyImageAtomization(CImage* image, BYTE power) const {
  return Atomize(image, power, DefaultRandom);
}

bool WLImageUtility::ApplyImageAtomization(CImage* image, BYTE power, const RandomSource& random) const {
  return Atomize(image, power, random);
}
