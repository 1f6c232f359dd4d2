// Pictures in and out: PNG and BMP bytes decoded into premultiplied 32-bit
// pixels, and pixels encoded as PNG. Pictures come from documents and
// servers, so sizes are checked before anything is reserved for them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "objidl.h"
#include "pixel_view.h"

namespace winsim::gdi {

struct DecodedPicture {
  int width = 0;
  int height = 0;
  bool hasAlpha = false;              // the picture carries transparency
  std::vector<std::uint32_t> pixels;  // premultiplied 0xAARRGGBB, top-down
};

// The largest encoded picture we read.
constexpr std::size_t kMaxPictureBytes = std::size_t{256} << 20;

std::optional<DecodedPicture> DecodePicture(const std::uint8_t* bytes, std::size_t size);

// The rest of a stream from its current position; nullopt for an empty or
// oversized stream or a read error.
std::optional<std::vector<std::uint8_t>> ReadStream(IStream* stream);
std::optional<std::vector<std::uint8_t>> ReadFileBytes(LPCWSTR path);
bool WriteStream(IStream* stream, const std::vector<std::uint8_t>& bytes);
bool WriteFileBytes(LPCWSTR path, const std::vector<std::uint8_t>& bytes);

// How the alpha byte of 32-bit pixels is to be read when encoding.
enum class AlphaMeaning { Ignored, Straight, Premultiplied };

// PNG bytes of the view (RGB when alpha is ignored or the view is 24-bit,
// RGBA otherwise).
bool EncodePng(const PixelView& view, AlphaMeaning alpha, std::vector<std::uint8_t>& out);

}  // namespace winsim::gdi
