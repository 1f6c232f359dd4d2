// Text conversions the unit's parts share: Base64 on one line, the ANSI code
// page (GBK) to and from UTF-8, and form-value percent-encoding.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cryptounit {

std::string Base64EncodeLine(std::span<const std::uint8_t> bytes);
// Standard Base64 without line breaks; nothing when the text is not Base64.
std::optional<std::vector<std::uint8_t>> Base64DecodeLine(std::string_view text);

std::string AcpToUtf8(std::string_view acp);
std::string Utf8ToAcp(std::string_view utf8);

// application/x-www-form-urlencoded value: everything but A-Z a-z 0-9 - . _ ~
// becomes %XX, so "+", "&" and "=" in a value stay part of that value.
std::string PercentEncode(std::string_view value);

// Lower- or upper-case hexadecimal of bytes, no separators.
std::string HexUpper(std::span<const std::uint8_t> bytes);

}  // namespace cryptounit
