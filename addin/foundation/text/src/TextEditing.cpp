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
  // Each round replaces the first occurrence counted from the start of the
  // text. No occurrence can begin more than searched.size() - 1 characters
  // before the last replacement, so the search resumes there instead of at 0.
  // A replacement that contains the searched text would be found again
  // forever: then the search resumes after the inserted replacement.
  const bool replacementContainsSearched = replacement.find(searched) != std::string_view::npos;
  std::size_t position = text.find(searched);
  while (position != std::string::npos) {
    text.replace(position, searched.size(), replacement);
    const std::size_t resume = replacementContainsSearched ? position + replacement.size()
                               : position >= searched.size() - 1 ? position - (searched.size() - 1)
                                                                  : 0;
    position = text.find(searched, resume);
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
