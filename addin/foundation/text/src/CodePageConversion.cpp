// Code-page conversions of the string utility, over the system's
// MultiByteToWideChar / WideCharToMultiByte.
#include <climits>
#include <cstring>

#include "foundation/text/StringUtility.h"

namespace {

constexpr char16_t kByteOrderMark = u'\uFEFF';

}  // namespace

std::u16string CStringUtility::MultiByteToWide(UINT codePage, const char* bytes, int count) const {
  if (bytes == nullptr || count == 0) return {};
  if (count < 0) {
    // The length is measured without the terminator, so the system call does not convert the zero
    // and the result carries none at its end.
    const std::size_t length = std::strlen(bytes);
    if (length == 0 || length > static_cast<std::size_t>(INT_MAX)) return {};
    count = static_cast<int>(length);
  }
  // With no output buffer the call only answers how many UTF-16 units are needed; the second call
  // fills a string of that size.
  const int needed = ::MultiByteToWideChar(codePage, 0, bytes, count, nullptr, 0);
  if (needed <= 0) return {};
  std::u16string wide(static_cast<std::size_t>(needed), u'\0');
  const int written = ::MultiByteToWideChar(codePage, 0, bytes, count, wide.data(), needed);
  if (written <= 0) return {};
  wide.resize(static_cast<std::size_t>(written));
  // At least one unit was written, so front() is valid. Only one leading mark goes; a text of
  // nothing but the mark becomes empty.
  if (wide.front() == kByteOrderMark) wide.erase(0, 1);
  return wide;
}

std::u16string CStringUtility::StringToWide(std::string_view text, UINT codePage) const {
  // A size above INT_MAX could turn negative in the cast and be taken for a zero-terminated text,
  // which a view does not promise.
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  return MultiByteToWide(codePage, text.data(), static_cast<int>(text.size()));
}

std::string CStringUtility::WideToMultiByte(UINT codePage, const WCHAR* text) const {
  if (text == nullptr) return {};
  return WideToMultiByte(codePage, std::u16string_view(text));
}

std::string CStringUtility::WideToMultiByte(UINT codePage, std::u16string_view text) const {
  // An empty text never reaches the system conversion.
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  const int count = static_cast<int>(text.size());
  // The explicit count keeps zeros inside the text. Both null arguments mean that a character the
  // code page lacks is replaced by the system's default without notice; UTF-8 accepts nothing else
  // here.
  const int needed = ::WideCharToMultiByte(codePage, 0, text.data(), count, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  const int written =
      ::WideCharToMultiByte(codePage, 0, text.data(), count, narrow.data(), needed, nullptr, nullptr);
  if (written <= 0) return {};
  narrow.resize(static_cast<std::size_t>(written));
  return narrow;
}
