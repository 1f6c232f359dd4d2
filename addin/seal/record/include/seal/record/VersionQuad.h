// An add-in version as four 16-bit numbers (major, minor, build, revision),
// compared part by part from major to revision. It decides which form of
// the seal record a stored text is read as.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

struct VersionQuad {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t build = 0;
  std::uint16_t revision = 0;

  // Exactly four dotted decimal numbers of at most 65535 each ("8.1.1.6");
  // nothing for any other text, the empty one included. Versions come from
  // documents, so a text that only starts like a version is not one.
  static std::optional<VersionQuad> Parse(std::string_view text);

  friend auto operator<=>(const VersionQuad&, const VersionQuad&) = default;
};
