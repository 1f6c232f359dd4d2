/*
 * Reads width and height from fixed offsets in a PNG or BMP header and judges them without
 * decoding. Values are widened to 64 bits, so the later arithmetic cannot overflow.
 */
#include "PictureSize.h"

#include <cstdlib>
#include <cstring>

namespace ui_image {
namespace {

std::uint32_t BigEndian32(const unsigned char* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

std::int32_t LittleEndian32(const unsigned char* p) {
  const std::uint32_t value = p[0] | (static_cast<std::uint32_t>(p[1]) << 8) |
                              (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  // Copying the bits keeps the sign: F6 FF FF FF gives -10.
  std::int32_t signedValue;
  std::memcpy(&signedValue, &value, sizeof signedValue);
  return signedValue;
}

}  // namespace

std::optional<PictureSize> ReadPictureSize(const unsigned char* header, std::size_t size) {
  static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 24 && std::memcmp(header, kPngSignature, 8) == 0 && std::memcmp(header + 12, "IHDR", 4) == 0)
    return PictureSize{BigEndian32(header + 16), BigEndian32(header + 20)};
  // BMP heights may be negative for rows stored top first, so -600 counts as 600.
  if (size >= 26 && header[0] == 'B' && header[1] == 'M')
    return PictureSize{LittleEndian32(header + 18), std::llabs(static_cast<long long>(LittleEndian32(header + 22)))};
  return std::nullopt;
}

bool IsSensiblePictureSize(const PictureSize& size) {
  // Sides are bounded before they are multiplied. 16384 x 4096 is exactly the pixel limit and
  // passes; 16384 x 4097 does not.
  return size.width > 0 && size.height > 0 && size.width <= kLargestPictureSide &&
         size.height <= kLargestPictureSide && size.width * size.height <= kLargestPicturePixels;
}

}  // namespace ui_image
