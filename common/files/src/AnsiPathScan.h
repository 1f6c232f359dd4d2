// Finding separators in a narrow path. Paths are GBK, whose second byte of a
// double-byte character may be 0x5C or 0x2F; such a byte is part of a
// character, not a separator, so the scan walks characters from the start.
#pragma once

#include <string_view>
#include <vector>

namespace ansi_path {

inline bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Positions of the "\" and "/" that are separators, in order.
inline std::vector<std::size_t> SeparatorPositions(std::string_view path) {
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (IsLeadByte(c) && i + 1 < path.size()) {
      ++i;  // the trail byte belongs to the character
    } else if (c == '\\' || c == '/') {
      positions.push_back(i);
    }
  }
  return positions;
}

// The length of the path without its trailing separators.
inline std::size_t LengthWithoutTrailingSeparators(std::string_view path,
                                                   const std::vector<std::size_t>& separators) {
  std::size_t end = path.size();
  for (auto it = separators.rbegin(); it != separators.rend() && *it + 1 == end; ++it) end = *it;
  return end;
}

}  // namespace ansi_path
