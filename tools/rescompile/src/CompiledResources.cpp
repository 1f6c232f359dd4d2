/*
 * Turns parsed description lines into the bytes a module stores for each resource. Compile sends
 * each line down one of two paths: a string is converted to UTF-16 and collected by language and
 * block, while anything else is read from its file and converted at once by type or extension.
 * Only after the last line are the string blocks written out, since their strings may be scattered
 * over the description. They therefore follow the other resources, ordered by language and then
 * block number. Faults surface as exceptions, so no partial result is returned.
 */
#include "CompiledResources.h"

#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "MenuSource.h"

namespace rescompile {
namespace {

std::vector<unsigned char> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr std::size_t kBitmapFileHeaderSize = 14;

std::vector<unsigned char> BitmapResource(const std::filesystem::path& path) {
  std::vector<unsigned char> bytes = ReadFile(path);
  // The 40 bytes are the size of a BITMAPINFOHEADER, so a file must be longer than 14 + 40 = 54
  // bytes to pass.
  if (bytes.size() <= kBitmapFileHeaderSize + 40 || bytes[0] != 'B' || bytes[1] != 'M')
    throw std::runtime_error(path.string() + " is not a BMP file");
  bytes.erase(bytes.begin(), bytes.begin() + kBitmapFileHeaderSize);
  return bytes;
}

// A ".hex" source: bytes written as hexadecimal pairs, '#' to the end of a
// line is a comment. Binary layouts (dialog templates) stay readable so.
std::vector<unsigned char> HexBytes(const std::filesystem::path& path) {
  const std::vector<unsigned char> text = ReadFile(path);
  std::vector<unsigned char> bytes;
  // Holds the first digit of a pair, or -1 between pairs. It survives blanks, commas, comments and
  // line breaks, so "4 D" still gives the single byte 0x4D.
  int pending = -1;
  bool comment = false;
  for (unsigned char c : text) {
    // The newline ends the comment before the skip test below; in the other order a comment would
    // swallow the rest of the file.
    if (c == '\n') comment = false;
    if (comment || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',') continue;
    if (c == '#') {
      comment = true;
      continue;
    }
    int value = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (value < 0) throw std::runtime_error(path.string() + ": not a hexadecimal digit");
    if (pending < 0) {
      pending = value;
    } else {
      bytes.push_back(static_cast<unsigned char>(pending * 16 + value));
      pending = -1;
    }
  }
  if (pending >= 0) throw std::runtime_error(path.string() + ": odd number of hexadecimal digits");
  return bytes;
}

std::vector<unsigned char> MenuTemplate(const std::filesystem::path& path) {
  const std::vector<unsigned char> text = ReadFile(path);
  try {
    return CompileMenu(std::string(text.begin(), text.end()));
  } catch (const std::runtime_error& error) {
    // CompileMenu knows only the line number, so the path is added here.
    throw std::runtime_error(path.string() + ": " + error.what());
  }
}

std::string TextOf(const ResourceLine& line) {
  if (line.inlineText) return *line.inlineText;
  const std::vector<unsigned char> bytes = ReadFile(line.source);
  std::string text(bytes.begin(), bytes.end());
  // A text file's final line break is not part of the string.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Writes the low byte first, as Windows resources expect: 0x4E2D becomes 2D 4E.
void AppendUnit(std::vector<unsigned char>& out, char16_t unit) {
  out.push_back(static_cast<unsigned char>(unit & 0xFF));
  out.push_back(static_cast<unsigned char>(unit >> 8));
}

}  // namespace

std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
    // cannot start a character.
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    // Rejects a sequence that runs past the end of the text, so the loop below can read text[i +
    // k] freely. For a single byte the added 1 makes the test false.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) throw std::runtime_error("bad UTF-8 text");
    char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) throw std::runtime_error("bad UTF-8 text");
      code = (code << 6) | (next & 0x3F);
    }
    i += extra + 1;
    if (code >= 0x10000) {
      // Codes beyond 16 bits become a surrogate pair. U+1F600 leaves 0xF600, whose upper ten bits
      // give D83D and lower ten DE00.
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
  }
  return out;
}

std::vector<CompiledResource> Compile(const std::vector<ResourceLine>& lines) {
  std::vector<CompiledResource> compiled;
  // (language, block) -> the 16 strings of the block
  std::map<std::pair<std::uint16_t, std::uint16_t>, std::map<unsigned, std::u16string>> blocks;
  for (const ResourceLine& line : lines) {
    if (line.type.id == kTypeString) {
      // Relies on ReadDescription having refused strings without a number; an empty id must not
      // reach this line.
      const unsigned id = *line.name.id;
      // String 1000 goes to block 62 + 1 = 63, slot 8. Block numbers start at 1, and the highest
      // id, 65535, gives 4096, which still fits.
      auto& block = blocks[{line.language, static_cast<std::uint16_t>((id >> 4) + 1)}];
      if (!block.emplace(id & 15, Utf8ToUtf16(TextOf(line))).second)
        throw std::runtime_error("string " + std::to_string(id) + " is given twice");
      // The length is stored in one 16-bit word, so a longer string could not be counted.
      if (block[id & 15].size() > 0xFFFF) throw std::runtime_error("string " + std::to_string(id) + " is too long");
      continue;
    }
    CompiledResource resource{line.name, line.type, line.language, {}};
    // The order decides: a bitmap is read as a BMP whatever its extension, and ".hex" is tested
    // before the menu type so that a ready-made template is not parsed as menu text.
    if (line.type.id == kTypeBitmap)
      resource.bytes = BitmapResource(line.source);
    else if (line.source.extension() == ".hex")
      resource.bytes = HexBytes(line.source);
    else if (line.type.id == kTypeMenu)
      resource.bytes = MenuTemplate(line.source);
    else
      resource.bytes = ReadFile(line.source);
    compiled.push_back(std::move(resource));
  }
  for (const auto& [key, strings] : blocks) {
    CompiledResource block;
    block.name.id = key.second;
    block.type.id = kTypeString;
    block.language = key.first;
    // All 16 slots are written, because a string is found by walking over the counts before it. A
    // missing one is a bare zero count, the same as an empty string. A block holding just "Hi"
    // takes 16 * 2 + 4 = 36 bytes.
    for (unsigned slot = 0; slot < 16; ++slot) {
      const auto found = strings.find(slot);
      const std::u16string text = found == strings.end() ? std::u16string() : found->second;
      AppendUnit(block.bytes, static_cast<char16_t>(text.size()));
      for (char16_t unit : text) AppendUnit(block.bytes, unit);
    }
    compiled.push_back(std::move(block));
  }
  return compiled;
}

}  // namespace rescompile
