// Conversions the soft keys need: ANSI (GBK) <-> UTF-8 for the JSON state,
// bytes <-> upper-case hex for keys and logs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skf {

std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);
std::string Hex(const std::uint8_t* bytes, std::size_t length);
std::optional<std::vector<std::uint8_t>> FromHex(std::string_view hex);

}  // namespace skf
