// An INI file held as its lines, so that a write changes only the line it
// concerns and keeps every other line and comment as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winsim::detail {

class ProfileDocument {
 public:
  static ProfileDocument Parse(std::u16string_view text);
  std::u16string Serialize() const;

  // Names as written in the file, in file order.
  std::vector<std::u16string> SectionNames() const;
  std::vector<std::u16string> KeyNames(std::u16string_view section) const;
  bool HasSection(std::u16string_view section) const;
  // The value trimmed of blanks and of one pair of surrounding quotes.
  std::optional<std::u16string> Value(std::u16string_view section, std::u16string_view key) const;

  void SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  void DeleteKey(std::u16string_view section, std::u16string_view key);
  void DeleteSection(std::u16string_view section);

 private:
  struct Line {
    std::u16string text;
    std::u16string ending;  // "\r\n", "\n" or nothing on a last line
  };
  struct Range {
    std::size_t header;
    std::size_t end;  // one past the section's last line
  };

  std::optional<Range> FindSection(std::u16string_view section) const;
  std::optional<std::size_t> FindKey(const Range& range, std::u16string_view key) const;
  void Append(std::u16string text);

  std::vector<Line> lines_;
};

}  // namespace winsim::detail
