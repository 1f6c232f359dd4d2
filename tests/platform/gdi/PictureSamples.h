// Small pictures in every format the GDI stand-in reads, written with the
// format libraries themselves (not with the stand-in), so a test sees what a
// file from elsewhere holds. The GDI tests and the picture fuzz target's
// seeds use them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace picture_samples {

using Bytes = std::vector<std::uint8_t>;

// Straight 0xAARRGGBB pixels, top row first.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

// A width x height picture whose pixel (x, y) is colour(x, y).
Pixels Pattern(int width, int height, std::uint32_t (*colour)(int x, int y));

Bytes Png(const Pixels& pixels, bool withAlpha = true);
// Straight pixels of a PNG as libpng reads them (nothing for a bad file).
Pixels ReadPng(const Bytes& png);
Bytes Bmp24(const Pixels& pixels);
Bytes Jpeg(const Pixels& pixels, int quality = 95, bool progressive = false);
// Pixels of the palette: index i is palette[i]; transparentIndex -1 for none.
Bytes Gif(int width, int height, const std::vector<std::uint32_t>& palette, const std::vector<std::uint8_t>& indices,
          int transparentIndex, bool interlaced = false);

// One of each, named by format, for a fuzz corpus.
std::vector<std::pair<std::string, Bytes>> All();

}  // namespace picture_samples
