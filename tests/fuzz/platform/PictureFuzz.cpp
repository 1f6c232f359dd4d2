// Pictures from documents and servers (seal pictures, button faces) decoded
// by the GDI stand-in: PNG, BMP, JPEG and GIF, under the same size limits.
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "PictureSamples.h"
#include "picture_codec.h"

WINSIM_FUZZ_SEEDS(seeds) {
  for (const auto& [name, bytes] : picture_samples::All()) seeds.Add(name, bytes);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto picture = winsim::gdi::DecodePicture(data, size);
  if (!picture) return 0;
  if (picture->width <= 0 || picture->height <= 0 ||
      picture->pixels.size() != static_cast<std::size_t>(picture->width) * picture->height) {
    __builtin_trap();
  }
  // Premultiplied: no colour exceeds its alpha.
  for (const std::uint32_t pixel : picture->pixels) {
    const std::uint32_t a = pixel >> 24;
    if (((pixel >> 16) & 0xFF) > a || ((pixel >> 8) & 0xFF) > a || (pixel & 0xFF) > a) __builtin_trap();
  }
  return 0;
}
