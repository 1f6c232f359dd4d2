// Formatting, replacing and splitting narrow text.
#include <cstdio>

#include "foundation/text/StringUtility.h"

std::string CStringUtility::FormatString(const char* format, ...) const {
  std::va_list arguments;
  va_start(arguments, format);
  std::string text = FormatStringV(format, arguments);
  va_end(arguments);
  return text;
}

std::string CStringUtility::FormatStringV(const char* format, std::va_list arguments) const {
  if (format == nullptr) return {};
  // Most lines fit a small buffer; longer ones are formatted a second time.
  char small[512];
  std::va_list again;
  va_copy(again, arguments);
  const int needed = std::vsnprintf(small, sizeof small, format, arguments);
  std::string text;
  if (needed >= 0 && static_cast<std::size_t>(needed) < sizeof small) {
    text.assign(small, static_cast<std::size_t>(needed));
  } else if (needed >= 0) {
    text.resize(static_cast<std::size_t>(needed));
    std::vsnprintf(text.data(), text.size() + 1, format, again);
  }
  va_end(again);
  return text;
}

void CStringUtility::ReplaceAll(std::string& text, std::string_view searched, std::string_view replacement) const {
  if (text.empty() || searched.empty()) return;
  // Searching on after the inserted replacement always ends, even when the
  // replacement contains the searched text.
  std::size_t position = text.find(searched);
  while (position != std::string::npos) {
    text.replace(position, searched.size(), replacement);
    position = text.find(searched, position + replacement.size());
  }
}

std::int32_t CStringUtility::SplitString(std::string_view text, char delimiter,
                                         std::vector<std::string>& pieces) const {
  std::size_t start = 0;
  for (std::size_t end = text.find(delimiter); end != std::string_view::npos; end = text.find(delimiter, start)) {
    pieces.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  pieces.emplace_back(text.substr(start));
  return static_cast<std::int32_t>(pieces.size());
}
