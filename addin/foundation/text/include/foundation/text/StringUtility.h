// Text helpers shared by the whole add-in. The add-in keeps narrow text in the
// ANSI code page (GBK), wide text (UTF-16) at the Windows and COM boundaries
// and UTF-8 in a few files; this object converts between them and offers the
// small formatting and splitting jobs every module needs. It has no state, so
// any thread may use it.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "win32/codepage.h"  // UINT, WCHAR, CP_ACP, CP_UTF8

class CStringUtility {
 public:
  // printf-style formatting into a narrow string as long as the result needs.
  // Outside text belongs in the arguments, never in the format. A format the
  // C library rejects gives an empty string.
  std::string FormatString(const char* format, ...) const __attribute__((format(printf, 2, 3)));
  std::string FormatStringV(const char* format, std::va_list arguments) const;

  // Narrow bytes in the given code page to UTF-16. A count of 0 or a failed
  // conversion gives an empty string; a negative count means a zero-terminated
  // text. A leading byte-order mark (U+FEFF) is dropped.
  std::u16string MultiByteToWide(UINT codePage, const char* bytes, int count) const;
  // MultiByteToWide over the string's bytes.
  std::u16string StringToWide(std::string_view text, UINT codePage) const;

  // UTF-16 to narrow bytes in the given code page. A null or empty text or a
  // failed conversion gives an empty string.
  std::string WideToMultiByte(UINT codePage, const WCHAR* text) const;
  std::string WideToMultiByte(UINT codePage, std::u16string_view text) const;

  // Replaces every occurrence of `searched` in `text`, left to right. The
  // search goes on after each inserted replacement, so a replacement that
  // contains the searched text is not replaced again. Nothing happens when
  // the text or the searched text is empty.
  void ReplaceAll(std::string& text, std::string_view searched, std::string_view replacement) const;

  // Appends the pieces of `text` between delimiters to `pieces`, then always
  // the rest after the last delimiter (empty when the text ends with one, the
  // whole text when there is none). Answers the list's size afterwards,
  // earlier contents included.
  std::int32_t SplitString(std::string_view text, char delimiter, std::vector<std::string>& pieces) const;

  // The local time as YYYYMMDDhhmmss, the stamp in the log file names.
  std::string FormatTimeCompact(std::time_t time) const;

  // A decimal number from the C library's generator ("%u"), for cache file
  // names. The add-in seeds the generator when it connects.
  std::u16string RandomNumberText() const;
};

// The process-wide string utility, made on first use.
CStringUtility& GetStringUtility();
