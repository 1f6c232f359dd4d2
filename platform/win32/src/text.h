// Text helpers shared by the stand-in: wide C strings, Windows-style
// case-insensitive names, and copying answers into callers' buffers.
#pragma once

#include <string>
#include <string_view>

#include "win32/types.h"

namespace winsim::detail {

inline std::u16string_view WideView(LPCWSTR text) {
  return text == nullptr ? std::u16string_view{} : std::u16string_view{text};
}

// Names compare the way Windows compares them: by their upper-case forms.
char16_t FoldChar(char16_t c);
std::u16string FoldCase(std::u16string_view text);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);

// UTF-8 <-> UTF-16. Decoding reports malformed input (answering false) when
// strict, else replaces each malformed sequence with U+FFFD; encoding turns a
// lone surrogate into U+FFFD and reports it through `replaced`.
bool DecodeUtf8(std::string_view utf8, bool strict, std::u16string& out);
void EncodeUtf8(std::u16string_view utf16, std::string& out, bool* replaced = nullptr);

}  // namespace winsim::detail

namespace winsim::detail {

// The common answer of GetTempPathW-like functions: the length copied
// (without the terminator) when the buffer holds text and terminator, else
// the size needed including the terminator, leaving the buffer alone.
DWORD CopyOrMeasure(std::u16string_view text, LPWSTR buffer, DWORD bufferChars);

}  // namespace winsim::detail
