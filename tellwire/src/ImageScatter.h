// The pixel-scatter effect on 32-bit pictures: the picture shrinks inside a
// transparent border of d pixels and every pixel is then taken from a random
// neighbour at most d pixels away (d grows with the level and the width).
#pragma once

#include <cstdint>
#include <vector>

namespace tellwire {

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // rows packed, top row first
};

// `level` is the caller's level after its reduction to tenths (1 for 1..10).
// Uses the runtime's rand(), never seeding it.
void ScatterPixels(PixelImage& image, int level);

}  // namespace tellwire
