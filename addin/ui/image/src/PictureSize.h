// The size a PNG or BMP header announces, read before decoding so that
// pictures which would need absurd memory are refused up front.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace ui_image {

struct PictureSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// Null when the bytes begin with neither a PNG nor a BMP header.
std::optional<PictureSize> ReadPictureSize(const unsigned char* header, std::size_t size);

// Pictures larger than this are refused: 64 mebipixels (256 MiB as 32-bit
// pixels), sides up to 16384 pixels.
inline constexpr std::int64_t kLargestPictureSide = 16384;
inline constexpr std::int64_t kLargestPicturePixels = 64ll * 1024 * 1024;

bool IsSensiblePictureSize(const PictureSize& size);

}  // namespace ui_image
