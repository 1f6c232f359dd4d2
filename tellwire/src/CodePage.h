// The two text conversions of the server client: the system's ANSI code page
// (GBK) to UTF-8 for the wire, and back for the caller's records. Both go
// through Unicode, as the system's own conversions do: a byte sequence that
// is not valid in the source becomes U+FFFD, and a character that GBK lacks
// becomes GBK's default character "?".
#pragma once

#include <string>
#include <string_view>

namespace tellwire {

std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);

}  // namespace tellwire
