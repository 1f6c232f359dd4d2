/*
 * Reads and writes INI values as text through the Windows private-profile functions and converts
 * numbers and flags on the way. The integer and boolean readers turn their default into text and
 * hand it to ReadProfileString, so a missing key and a stored value pass through the same parser.
 * WriteProfileInt goes through WriteProfileString in the same way. An empty file path is therefore
 * handled in the two string methods alone, before Windows is called.
 */
#include "foundation/settings/ProfileAccess.h"

#include <limits>

#include <windows.h>

#include "foundation/ThreadInstanceRegistry.h"

namespace {

// GetPrivateProfileStringW's buffer: 259 characters and the terminator.
constexpr DWORD kValueBufferChars = 260;

std::u16string FormatInt(std::int32_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The C library's text-to-integer rule, saturating instead of overflowing.
std::int32_t LeadingInteger(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  // The magnitude is gathered as a positive 64-bit number, and the negative side reaches one
  // further: "-2147483648" reads exactly, while "2147483648" is held at 2147483647.
  const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                      : std::numeric_limits<std::int32_t>::max();
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - u'0');
    // Tested after each digit, so the magnitude stays below about ten times the limit and cannot
    // overflow 64 bits, however long the digit run is.
    if (magnitude > limit) {
      magnitude = limit;
      break;
    }
  }
  // Without digits the magnitude is still 0, so a stored "abc" or "-" gives 0 and not the caller's
  // default; "12abc" gives 12.
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// Only the whole text counts: "FALSE" matches, but "00", "no" and "off" do not and so read as
// true.
bool IsFalseText(std::u16string_view text) {
  std::u16string lower(text);
  for (char16_t& c : lower) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return lower == u"0" || lower == u"false";
}

}  // namespace

std::u16string CProfileAccess::ReadProfileString(std::u16string_view file, std::u16string_view section,
                                                 std::u16string_view key, std::u16string_view defaultValue) const {
  std::u16string fallback(defaultValue);
  if (fallback.size() >= kValueBufferChars) fallback.resize(kValueBufferChars - 1);
  if (file.empty()) return fallback;
  // A string_view need not end in a zero, which the Windows call relies on; these copies supply
  // it.
  const std::u16string fileText(file), sectionText(section), keyText(key);
  WCHAR buffer[kValueBufferChars] = {};
  const DWORD length = GetPrivateProfileStringW(sectionText.c_str(), keyText.c_str(), fallback.c_str(), buffer,
                                                kValueBufferChars, fileText.c_str());
  // The returned length leaves out the terminator, so a value that was cut reports 259.
  return std::u16string(buffer, length < kValueBufferChars ? length : kValueBufferChars - 1);
}

std::int32_t CProfileAccess::ReadProfileInt(std::u16string_view file, std::u16string_view section,
                                            std::u16string_view key, std::int32_t defaultValue) const {
  return LeadingInteger(ReadProfileString(file, section, key, FormatInt(defaultValue)));
}

bool CProfileAccess::ReadProfileBool(std::u16string_view file, std::u16string_view section, std::u16string_view key,
                                     bool defaultValue) const {
  return !IsFalseText(ReadProfileString(file, section, key, FormatInt(defaultValue ? 1 : 0)));
}

bool CProfileAccess::WriteProfileInt(std::u16string_view file, std::u16string_view section, std::u16string_view key,
                                     std::int32_t value) const {
  return WriteProfileString(file, section, key, FormatInt(value));
}

bool CProfileAccess::WriteProfileString(std::u16string_view file, std::u16string_view section,
                                        std::u16string_view key, std::u16string_view value) const {
  if (file.empty()) return false;
  const std::u16string fileText(file), sectionText(section), keyText(key), valueText(value);
  return WritePrivateProfileStringW(sectionText.c_str(), keyText.c_str(), valueText.c_str(), fileText.c_str()) !=
         FALSE;
}

CProfileAccess& GetThreadProfileAccess() { return GetThreadInstanceOf<CProfileAccess>(); }
