// The decoders and encoders behind picture_codec.h, one file per format.
// Decoders give straight (not premultiplied) 0xAARRGGBB pixels, top-down;
// each checks the picture's size against the bitmap limits before it
// reserves anything for the pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "picture_codec.h"

namespace winsim::gdi {

// False (and a log line) for sizes a bitmap may not have.
bool SizeAcceptable(std::int64_t width, std::int64_t height);

std::optional<DecodedPicture> DecodePng(const std::uint8_t* bytes, std::size_t size);
std::optional<DecodedPicture> DecodeBmp(const std::uint8_t* bytes, std::size_t size);
std::optional<DecodedPicture> DecodeJpeg(const std::uint8_t* bytes, std::size_t size);
std::optional<DecodedPicture> DecodeGif(const std::uint8_t* bytes, std::size_t size);

bool IsPng(const std::uint8_t* bytes, std::size_t size);
bool IsJpeg(const std::uint8_t* bytes, std::size_t size);
bool IsGif(const std::uint8_t* bytes, std::size_t size);

// The view's pixel (x, y) as straight 0xAARRGGBB (alpha 255 when ignored).
std::uint32_t StraightPixel(const PixelView& view, int x, int y, AlphaMeaning alpha);

}  // namespace winsim::gdi
