// GBK (the ANSI code page) <-> UTF-16. Decoding goes through iconv with one
// descriptor per thread: iconv keeps shift state in its descriptor, so a
// descriptor is never shared between threads, and opening one per call would
// cost more than the conversion. Encoding goes through a table made once
// from iconv (gbk_encode_table.h).
#pragma once

#include <string>
#include <string_view>

namespace winsim::detail {

// Invalid or incomplete byte sequences become U+FFFD unless strict, in which
// case the call answers false.
bool DecodeAnsi(std::string_view ansi, bool strict, std::u16string& out);

// Characters GBK cannot hold become `defaultChar`; `usedDefault` tells whether
// that happened.
void EncodeAnsi(std::u16string_view text, std::string_view defaultChar, std::string& out, bool& usedDefault);

}  // namespace winsim::detail
