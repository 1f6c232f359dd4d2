#include "seal/record/VersionQuad.h"

namespace {

// One decimal part up to the next "." or the end; false for an empty part,
// a part with another character or a value above 65535.
bool ReadPart(std::string_view& text, std::uint16_t& part) {
  std::uint32_t value = 0;
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] != '.') {
    const char c = text[digits];
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 0xFFFF) return false;
    ++digits;
  }
  if (digits == 0) return false;
  part = static_cast<std::uint16_t>(value);
  text.remove_prefix(digits);
  return true;
}

}  // namespace

std::optional<VersionQuad> VersionQuad::Parse(std::string_view text) {
  VersionQuad quad;
  std::uint16_t* parts[] = {&quad.major, &quad.minor, &quad.build, &quad.revision};
  for (std::size_t i = 0; i < 4; ++i) {
    if (i > 0) {
      if (text.empty() || text.front() != '.') return std::nullopt;
      text.remove_prefix(1);
    }
    if (!ReadPart(text, *parts[i])) return std::nullopt;
  }
  if (!text.empty()) return std::nullopt;
  return quad;
}
