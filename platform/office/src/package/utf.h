// UTF-8 (XML) <-> UTF-16 (the models' text, as Office's BSTRs carry it).
// Ill-formed input converts to an empty string rather than failing a read.
#pragma once

#include <string>
#include <string_view>

namespace winsim::office::detail {

std::u16string Utf16(std::string_view utf8);
std::string Utf8(std::u16string_view utf16);

}  // namespace winsim::office::detail
