#include "office/model/picture.h"

#include <cstdint>

#include "office/package/file_error.h"
#include "package/office_log.h"

namespace winsim::office::model {

namespace {

std::uint32_t Be32(const std::string& b, std::size_t at) {
  return (std::uint32_t{static_cast<unsigned char>(b[at])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(b[at + 1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(b[at + 2])} << 8) | static_cast<unsigned char>(b[at + 3]);
}
unsigned Be16(const std::string& b, std::size_t at) {
  return (unsigned{static_cast<unsigned char>(b[at])} << 8) | static_cast<unsigned char>(b[at + 1]);
}
unsigned Le16(const std::string& b, std::size_t at) {
  return (unsigned{static_cast<unsigned char>(b[at + 1])} << 8) | static_cast<unsigned char>(b[at]);
}
std::int32_t Le32(const std::string& b, std::size_t at) {
  return static_cast<std::int32_t>(Le16(b, at) | (Le16(b, at + 2) << 16));
}

// JPEG: the first start-of-frame marker holds the size.
std::optional<PictureInfo> ProbeJpeg(const std::string& b) {
  std::size_t at = 2;
  while (at + 9 < b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return std::nullopt;
    const unsigned marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      at += 2;
      continue;
    }
    const unsigned length = Be16(b, at + 2);
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      PictureInfo info{"jpeg", static_cast<int>(Be16(b, at + 7)), static_cast<int>(Be16(b, at + 5))};
      if (info.width > 0 && info.height > 0) return info;
      return std::nullopt;
    }
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

PictureData NewPicture(const std::string& bytes) {
  const auto info = ProbePicture(bytes);
  if (!info) {
    Log().error("the bytes of a new picture are not a PNG, JPEG, GIF or BMP picture");
    throw FileError("not a picture (PNG, JPEG, GIF or BMP expected)");
  }
  return {"", bytes, info->extension, info->width, info->height};
}

std::optional<PictureInfo> ProbePicture(const std::string& b) {
  if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && b.compare(12, 4, "IHDR") == 0) {
    PictureInfo info{"png", static_cast<int>(Be32(b, 16)), static_cast<int>(Be32(b, 20))};
    if (info.width > 0 && info.height > 0) return info;
    return std::nullopt;
  }
  if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8)
    return ProbeJpeg(b);
  if (b.size() >= 10 && (b.compare(0, 6, "GIF87a") == 0 || b.compare(0, 6, "GIF89a") == 0)) {
    PictureInfo info{"gif", static_cast<int>(Le16(b, 6)), static_cast<int>(Le16(b, 8))};
    if (info.width > 0 && info.height > 0) return info;
    return std::nullopt;
  }
  if (b.size() >= 26 && b.compare(0, 2, "BM") == 0) {
    const std::int32_t h = Le32(b, 22);
    PictureInfo info{"bmp", Le32(b, 18), h < 0 ? -h : h};
    if (info.width > 0 && info.height > 0) return info;
  }
  return std::nullopt;
}

}  // namespace winsim::office::model
