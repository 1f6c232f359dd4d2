// The library's texts are ANSI (GBK), the answers and call log UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace dialoglib {

// GBK bytes as UTF-8; bytes that are not GBK come back as a marked hex dump,
// so a wrong text shows up in the call log instead of vanishing.
std::string AnsiToUtf8(std::string_view ansi);
// UTF-8 as GBK; false when the text has no GBK form.
bool Utf8ToAnsi(std::string_view utf8, std::string& ansi);

}  // namespace dialoglib
