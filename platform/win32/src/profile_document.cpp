#include "profile_document.h"

#include "text.h"

namespace winsim::detail {

namespace {

constexpr std::u16string_view kBlanks = u" \t";
constexpr std::u16string_view kNewLine = u"\r\n";

std::u16string_view Trim(std::u16string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::u16string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// "[name]" (text after the bracket ignored); an unclosed bracket runs to the
// end of the line.
std::optional<std::u16string_view> SectionNameOf(std::u16string_view line) {
  const std::u16string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() != u'[') return std::nullopt;
  const std::size_t close = trimmed.find(u']');
  return Trim(trimmed.substr(1, close == std::u16string_view::npos ? std::u16string_view::npos : close - 1));
}

struct KeyLine {
  std::u16string_view key;
  std::u16string_view value;
};

std::optional<KeyLine> KeyLineOf(std::u16string_view line) {
  const std::u16string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == u';' || trimmed.front() == u'[') return std::nullopt;
  const std::size_t equals = trimmed.find(u'=');
  if (equals == std::u16string_view::npos) return std::nullopt;
  return KeyLine{Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 1))};
}

}  // namespace

ProfileDocument ProfileDocument::Parse(std::u16string_view text) {
  ProfileDocument document;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t newline = text.find(u'\n', start);
    if (newline == std::u16string_view::npos) {
      document.lines_.push_back({std::u16string(text.substr(start)), u""});
      break;
    }
    const bool crlf = newline > start && text[newline - 1] == u'\r';
    const std::size_t contentEnd = crlf ? newline - 1 : newline;
    document.lines_.push_back(
        {std::u16string(text.substr(start, contentEnd - start)), crlf ? std::u16string(kNewLine) : u"\n"});
    start = newline + 1;
  }
  return document;
}

std::u16string ProfileDocument::Serialize() const {
  std::u16string text;
  for (const Line& line : lines_) {
    text += line.text;
    text += line.ending;
  }
  return text;
}

std::vector<std::u16string> ProfileDocument::SectionNames() const {
  std::vector<std::u16string> names;
  for (const Line& line : lines_)
    if (const auto name = SectionNameOf(line.text)) names.emplace_back(*name);
  return names;
}

std::optional<ProfileDocument::Range> ProfileDocument::FindSection(std::u16string_view section) const {
  const std::u16string_view wanted = Trim(section);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto name = SectionNameOf(lines_[i].text);
    if (!name || !EqualsNoCase(*name, wanted)) continue;
    std::size_t end = i + 1;
    while (end < lines_.size() && !SectionNameOf(lines_[end].text)) ++end;
    return Range{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> ProfileDocument::FindKey(const Range& range, std::u16string_view key) const {
  const std::u16string_view wanted = Trim(key);
  for (std::size_t i = range.header + 1; i < range.end; ++i) {
    const auto line = KeyLineOf(lines_[i].text);
    if (line && EqualsNoCase(line->key, wanted)) return i;
  }
  return std::nullopt;
}

bool ProfileDocument::HasSection(std::u16string_view section) const { return FindSection(section).has_value(); }

std::vector<std::u16string> ProfileDocument::KeyNames(std::u16string_view section) const {
  std::vector<std::u16string> names;
  const auto range = FindSection(section);
  if (!range) return names;
  for (std::size_t i = range->header + 1; i < range->end; ++i)
    if (const auto line = KeyLineOf(lines_[i].text)) names.emplace_back(line->key);
  return names;
}

std::optional<std::u16string> ProfileDocument::Value(std::u16string_view section, std::u16string_view key) const {
  const auto range = FindSection(section);
  if (!range) return std::nullopt;
  const auto index = FindKey(*range, key);
  if (!index) return std::nullopt;
  std::u16string_view value = KeyLineOf(lines_[*index].text)->value;
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::u16string(value);
}

void ProfileDocument::Append(std::u16string text) {
  if (!lines_.empty() && lines_.back().ending.empty()) lines_.back().ending = kNewLine;
  lines_.push_back({std::move(text), std::u16string(kNewLine)});
}

void ProfileDocument::SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  const auto range = FindSection(section);
  if (!range) {
    Append(u"[" + std::u16string(Trim(section)) + u"]");
    Append(std::u16string(Trim(key)) + u"=" + std::u16string(value));
    return;
  }
  if (const auto index = FindKey(*range, key)) {
    // Keep the key as the file spells it; only the value changes.
    const std::u16string spelled(KeyLineOf(lines_[*index].text)->key);
    lines_[*index].text = spelled + u"=" + std::u16string(value);
    return;
  }
  // After the section's last non-blank line, so blank separators stay below.
  std::size_t insertAt = range->end;
  while (insertAt > range->header + 1 && Trim(lines_[insertAt - 1].text).empty()) --insertAt;
  Line& previous = lines_[insertAt - 1];
  if (previous.ending.empty()) previous.ending = kNewLine;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                Line{std::u16string(Trim(key)) + u"=" + std::u16string(value), std::u16string(kNewLine)});
}

void ProfileDocument::DeleteKey(std::u16string_view section, std::u16string_view key) {
  const auto range = FindSection(section);
  if (!range) return;
  if (const auto index = FindKey(*range, key)) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*index));
}

void ProfileDocument::DeleteSection(std::u16string_view section) {
  const auto range = FindSection(section);
  if (!range) return;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
               lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
}

}  // namespace winsim::detail
