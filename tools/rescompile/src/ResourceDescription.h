// A module's resource description: one resource per line,
//   <name> <type> <language> <source>
// name: a number or "TEXT"; type: a number, a standard kind (BITMAP, STRING,
// DIALOG, RCDATA, ...) or "TEXT" for a named type such as "PNG"; language: a
// number (2052 for Chinese (PRC)); source: a file found in the search
// folders (a ".hex" file gives its bytes as hexadecimal text), or for
// STRING a "quoted text"; a MENU source other than ".hex" is menu text
// (MenuSource.h). '#' starts a comment.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rescompile {

struct ResourceKey {
  std::optional<std::uint16_t> id;
  std::string text;  // UTF-8, when no id
};

struct ResourceLine {
  int lineNumber = 0;
  ResourceKey name;
  ResourceKey type;
  std::uint16_t language = 0;
  std::optional<std::string> inlineText;   // STRING "text"
  std::filesystem::path source;             // resolved file otherwise
};

// Throws std::runtime_error naming the file and line on any fault.
std::vector<ResourceLine> ReadDescription(const std::filesystem::path& file,
                                          const std::vector<std::filesystem::path>& searchFolders);

inline constexpr std::uint16_t kTypeBitmap = 2;
inline constexpr std::uint16_t kTypeMenu = 4;
inline constexpr std::uint16_t kTypeString = 6;

}  // namespace rescompile
