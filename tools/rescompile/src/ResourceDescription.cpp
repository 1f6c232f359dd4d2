/*
 * Parses a resource description line by line into ResourceLine records and resolves their source
 * files. Fields cuts a line into four texts and notes which were quoted, and that note then
 * decides the meaning: quotes make a name or type textual and make a string's source literal.
 * ReadDescription settles the type before the source, because only strings may carry their text
 * inline. Each record it returns has either an inline text or a file that was found, which the
 * later compile step relies on.
 */
#include "ResourceDescription.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace rescompile {
namespace {

// The lookup is case-sensitive and sees only unquoted types; a quoted "BITMAP" is an ordinary
// named type.
const std::map<std::string, std::uint16_t>& StandardTypes() {
  static const std::map<std::string, std::uint16_t> types = {
      {"CURSOR", 1}, {"BITMAP", kTypeBitmap}, {"ICON", 3},  {"MENU", kTypeMenu},   {"DIALOG", 5},
      {"STRING", kTypeString}, {"RCDATA", 10}, {"GROUP_CURSOR", 12}, {"GROUP_ICON", 14}, {"VERSION", 16}};
  return types;
}

[[noreturn]] void Fail(const std::filesystem::path& file, int line, const std::string& why) {
  throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + why);
}

// Splits a line into fields; a quoted field keeps its spaces ("" inside
// stands for one quote).
std::vector<std::string> Fields(const std::string& line, std::vector<bool>& quoted) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    // A '#' starts a comment only where a field could begin; inside a field, as in a#b.bin, it is
    // kept.
    if (line[i] == '#') break;
    std::string field;
    if (line[i] == '"') {
      ++i;
      while (i < line.size()) {
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          break;
        }
        field += line[i++];
      }
      // Thrown without a position, as this function does not know it; ReadDescription adds the
      // file and line.
      if (i >= line.size()) throw std::invalid_argument("unterminated quoted text");
      ++i;
      // quoted grows in step with fields, so the same index serves both.
      quoted.push_back(true);
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') field += line[i++];
      quoted.push_back(false);
    }
    fields.push_back(field);
  }
  return fields;
}

std::optional<std::uint16_t> Number(const std::string& text) {
  // At most five digits keeps value below 100000, so it cannot overflow before the range check.
  // "00007" is accepted as 7, while "65536" and six-digit texts are refused.
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::vector<ResourceLine> ReadDescription(const std::filesystem::path& file,
                                          const std::vector<std::filesystem::path>& searchFolders) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::vector<ResourceLine> lines;
  std::string text;
  int lineNumber = 0;
  while (std::getline(in, text)) {
    ++lineNumber;
    std::vector<bool> quoted;
    std::vector<std::string> fields;
    try {
      fields = Fields(text, quoted);
    } catch (const std::exception& error) {
      Fail(file, lineNumber, error.what());
    }
    if (fields.empty()) continue;
    if (fields.size() != 4) Fail(file, lineNumber, "expected: name type language source");
    ResourceLine line;
    line.lineNumber = lineNumber;
    if (quoted[0]) {
      line.name.text = fields[0];
    } else if (!(line.name.id = Number(fields[0]))) {
      Fail(file, lineNumber, "a name is a number or a quoted text");
    }
    if (quoted[1]) {
      line.type.text = fields[1];
    } else if (auto standard = StandardTypes().find(fields[1]); standard != StandardTypes().end()) {
      line.type.id = standard->second;
    } else if (!(line.type.id = Number(fields[1]))) {
      Fail(file, lineNumber, "unknown resource type " + fields[1]);
    }
    const auto language = Number(fields[2]);
    if (!language) Fail(file, lineNumber, "a language is a number");
    line.language = *language;
    // A type written as the number 6 counts as a string too. A named type has no id and compares
    // unequal.
    if (line.type.id == kTypeString) {
      if (!line.name.id) Fail(file, lineNumber, "strings have numbers");
      // An unquoted source of a string is not its text but the name of a file that holds it.
      if (quoted[3]) line.inlineText = fields[3];
    } else if (quoted[3]) {
      Fail(file, lineNumber, "only strings take a quoted text");
    }
    if (!line.inlineText) {
      const std::filesystem::path relative(fields[3]);
      // The first folder that has the file wins, so the caller's order sets the priority.
      for (const auto& folder : searchFolders) {
        if (std::filesystem::is_regular_file(folder / relative)) {
          line.source = folder / relative;
          break;
        }
      }
      if (line.source.empty()) Fail(file, lineNumber, "source file not found: " + fields[3]);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace rescompile
