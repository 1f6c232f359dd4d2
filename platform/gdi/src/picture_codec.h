// Pictures in and out: PNG, BMP, JPEG and GIF bytes decoded into 32-bit
// pixels, and pixels encoded as PNG, BMP or JPEG. Pictures come from
// documents and servers, so sizes are checked before anything is reserved
// for them.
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
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB in the asked form, top-down
};

// Drawing wants premultiplied pixels; CImage hands out straight ones, and a
// picture read straight keeps every translucent pixel's colour exactly.
enum class PixelForm { Premultiplied, Straight };

// The largest encoded picture we read.
constexpr std::size_t kMaxPictureBytes = std::size_t{256} << 20;

std::optional<DecodedPicture> DecodePicture(const std::uint8_t* bytes, std::size_t size,
                                           PixelForm form = PixelForm::Premultiplied);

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
// A bottom-up BMP: 32-bit with straight alpha when the alpha counts, 24-bit
// otherwise.
bool EncodeBmp(const PixelView& view, AlphaMeaning alpha, std::vector<std::uint8_t>& out);
// A baseline JPEG (quality 90); the alpha byte is dropped, JPEG has none.
bool EncodeJpeg(const PixelView& view, std::vector<std::uint8_t>& out);

}  // namespace winsim::gdi
