/*
 * Converts between the ANSI code page and UTF-8, going through UTF-16 in both directions. Each
 * conversion asks for the size first and then fills a buffer of that size, passing explicit
 * lengths so no terminator is involved.
 */
#include "AnsiText.h"

#include <windows.h>
#include <winsim/machine.h>

#include <cstdio>

namespace dialoglib {

namespace {

std::string HexDump(std::string_view bytes) {
  std::string text = "(not GBK:";
  char hex[4];
  // Unsigned, so that bytes from 0x80 up print as two digits instead of being sign-extended past
  // the small buffer.
  for (unsigned char byte : bytes) {
    std::snprintf(hex, sizeof hex, " %02x", byte);
    text += hex;
  }
  return text + ")";
}

}  // namespace

std::string AnsiToUtf8(std::string_view ansi) {
  if (ansi.empty()) return {};
  const int size = static_cast<int>(ansi.size());
  const int wideChars = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), size, nullptr, 0);
  if (wideChars <= 0) return HexDump(ansi);
  std::u16string wide(static_cast<std::size_t>(wideChars), u'\0');
  if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), size, wide.data(), wideChars) != wideChars) {
    return HexDump(ansi);
  }
  return winsim::Utf16ToUtf8(wide);
}

bool Utf8ToAnsi(std::string_view utf8, std::string& ansi) {
  // Cleared before the input is read, so utf8 must not view into ansi.
  ansi.clear();
  if (utf8.empty()) return true;
  const std::u16string wide = winsim::Utf8ToUtf16(utf8);
  const int wideChars = static_cast<int>(wide.size());
  BOOL usedDefault = FALSE;
  const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), wideChars, nullptr, 0, nullptr, &usedDefault);
  // A substituted default character means the text has no exact form in the code page.
  if (bytes <= 0 || usedDefault) return false;
  ansi.resize(static_cast<std::size_t>(bytes));
  return WideCharToMultiByte(CP_ACP, 0, wide.data(), wideChars, ansi.data(), bytes, nullptr, &usedDefault) == bytes &&
         !usedDefault;
}

}  // namespace dialoglib
