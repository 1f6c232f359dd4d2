/*
 * Turns a registry tree into line-based text and back. Going out, SerializeRegistry walks the
 * hives depth first, and AppendKey writes a bracketed header with the full path, then the key's
 * values, then its children. Coming in, ParseRegistry takes one line at a time and remembers the
 * key of the last header, so a value line depends on the header above it. The writing and reading
 * helpers mirror each other: an escape or tag changed on one side must change on the other, or
 * saved text stops reading back.
 */
#include "registry_format.h"

#include <cstdio>

#include "text.h"
#include "win32/registry.h"

namespace winsim::detail {

namespace {

// Begins with ';', so ParseRegistry skips it like any comment line and does not check the number
// in it.
constexpr std::string_view kHeader = "; winsim registry 1\n";

char HexDigit(unsigned value) { return "0123456789abcdef"[value & 0xF]; }

// Highest digit first; HexDigit masks to the low four bits, so 0x001F yields 0, 0, 1, f.
void AppendHex16(std::string& out, char16_t unit) {
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(HexDigit(unit >> shift));
}

// A surrogate is paired only through its direct neighbour. Lone ones have no valid UTF-8 form, so
// the writers spell them as hex units.
bool IsLoneSurrogate(std::u16string_view text, std::size_t i) {
  const char16_t c = text[i];
  if (c >= 0xD800 && c <= 0xDBFF) return !(i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF);
  if (c >= 0xDC00 && c <= 0xDFFF) return !(i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF);
  return false;
}

// Quoted string: \\, \" and \uXXXX for control characters and lone surrogates.
void AppendQuoted(std::string& out, std::u16string_view text) {
  out.push_back('"');
  std::size_t runStart = 0;
  // Text between escapes is encoded in whole runs, so both halves of a surrogate pair reach
  // EncodeUtf8 together.
  const auto flush = [&](std::size_t end) {
    std::string utf8;
    EncodeUtf8(text.substr(runStart, end - runStart), utf8);
    out += utf8;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A raw newline here would split the value over two lines, since ParseRegistry cuts at '\n'
    // before it looks at quotes.
    const bool escape = c == u'\\' || c == u'"' || c < 0x20 || c == 0x7F || IsLoneSurrogate(text, i);
    if (!escape) continue;
    flush(i);
    runStart = i + 1;
    if (c == u'\\' || c == u'"') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else {
      out += "\\u";
      AppendHex16(out, c);
    }
  }
  flush(text.size());
  out.push_back('"');
}

// Key names in headers: "%uXXXX" for '%', control characters, brackets and
// lone surrogates ("\" never occurs in a key name).
void AppendKeyName(std::string& out, std::u16string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    // '%' is escaped because it introduces the escape itself: a%b becomes a%u0025b.
    if (c == u'%' || c < 0x20 || c == 0x7F || c == u'[' || c == u']' || IsLoneSurrogate(name, i)) {
      out += "%u";
      AppendHex16(out, c);
      continue;
    }
    std::size_t end = i + 1;
    if (c >= 0xD800 && c <= 0xDBFF) ++end;  // a pair, checked above
    std::string utf8;
    EncodeUtf8(name.substr(i, end - i), utf8);
    out += utf8;
    // The loop's ++i then moves past the character: for a pair at 3 and 4, end is 5 and i becomes
    // 4.
    i = end - 1;
  }
}

// Low byte first: 61 00 becomes U+0061. An odd last byte would be dropped, so AppendData calls
// this only for even sizes.
std::u16string UnitsOf(const std::vector<BYTE>& data) {
  std::u16string units(data.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  return units;
}

std::vector<BYTE> BytesOf(std::u16string_view units) {
  std::vector<BYTE> data;
  data.reserve(units.size() * 2);
  for (const char16_t c : units) {
    data.push_back(static_cast<BYTE>(c & 0xFF));
    data.push_back(static_cast<BYTE>(c >> 8));
  }
  return data;
}

// Stops at the first empty string or at a tail without a NUL; what follows is not returned, which
// AppendData detects by joining the parts again.
std::vector<std::u16string> SplitMulti(std::u16string_view units) {
  std::vector<std::u16string> parts;
  std::size_t start = 0;
  while (start < units.size()) {
    const std::size_t end = units.find(u'\0', start);
    if (end == start || end == std::u16string_view::npos) break;
    parts.emplace_back(units.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Each part gets a NUL and one more closes the list: "a","b" gives a 0 b 0 0, and an empty list
// gives a single NUL.
std::u16string JoinMulti(const std::vector<std::u16string>& parts) {
  std::u16string units;
  for (const auto& part : parts) {
    units += part;
    units.push_back(u'\0');
  }
  units.push_back(u'\0');
  return units;
}

void AppendData(std::string& out, const RegistryValue& value) {
  const auto& data = value.data;
  // ReadData puts a terminator back on every string, so data that lacks one must take the hex form
  // or it would grow by two bytes.
  const bool evenAndTerminated = data.size() >= 2 && data.size() % 2 == 0 && data[data.size() - 1] == 0 &&
                                 data[data.size() - 2] == 0;
  if ((value.type == REG_SZ || value.type == REG_EXPAND_SZ) && evenAndTerminated) {
    const std::u16string units = UnitsOf(data);
    out += value.type == REG_SZ ? "sz:" : "expand_sz:";
    AppendQuoted(out, std::u16string_view(units).substr(0, units.size() - 1));
    return;
  }
  if (value.type == REG_MULTI_SZ && evenAndTerminated) {
    const std::u16string units = UnitsOf(data);
    const auto parts = SplitMulti(units);
    // Bytes 61 00 00 00 split into "a" but join to three units instead of two, so they fall
    // through to hex.
    if (JoinMulti(parts) == units) {
      out += "multi_sz:";
      for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i != 0) out.push_back(',');
        AppendQuoted(out, parts[i]);
      }
      return;
    }
  }
  if ((value.type == REG_DWORD && data.size() == 4) || (value.type == REG_QWORD && data.size() == 8)) {
    out += value.type == REG_DWORD ? "dword:" : "qword:";
    // Stored low byte first, printed high byte first: 03 00 00 00 becomes 00000003.
    for (std::size_t i = data.size(); i-- > 0;) {
      out.push_back(HexDigit(data[i] >> 4));
      out.push_back(HexDigit(data[i]));
    }
    return;
  }
  // Takes whatever no typed form accepted, such as other types or a REG_DWORD that is not four
  // bytes long. The type number is in hex, as ReadData expects.
  char tag[32];
  std::snprintf(tag, sizeof tag, "hex(%x):", static_cast<unsigned>(value.type));
  out += tag;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i != 0) out.push_back(',');
    out.push_back(HexDigit(data[i] >> 4));
    out.push_back(HexDigit(data[i]));
  }
}

// The recursion shares one path buffer: each call appends its name and cuts back to the length it
// found, so siblings start from the same parent path. With "A" on entry, a child B works on "A\B"
// and leaves "A" behind. A key without values still gets a header, which is what preserves it.
void AppendKey(std::string& out, const RegistryKey& key, std::string& path) {
  const std::size_t pathLength = path.size();
  if (!path.empty()) path.push_back('\\');
  AppendKeyName(path, key.name);
  out += '[';
  out += path;
  out += "]\n";
  for (const auto& [folded, value] : key.values) {
    // The unnamed value is a bare @; a value whose name is @ is written in quotes, so the two stay
    // distinct.
    if (value.name.empty()) {
      out.push_back('@');
    } else {
      AppendQuoted(out, value.name);
    }
    out.push_back('=');
    AppendData(out, value);
    out.push_back('\n');
  }
  for (const auto& [folded, child] : key.subkeys) AppendKey(out, *child, path);
  path.resize(pathLength);
}

// ---- reading ----

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Needs four digits in either case; `unit` is left alone on failure.
bool ReadHex16(std::string_view text, std::size_t at, char16_t& unit) {
  if (at + 4 > text.size()) return false;
  unsigned value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const int digit = HexValue(text[i]);
    if (digit < 0) return false;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  unit = static_cast<char16_t>(value);
  return true;
}

// Reads a quoted string at `pos`, leaving `pos` after the closing quote.
bool ReadQuoted(std::string_view line, std::size_t& pos, std::u16string& out) {
  if (pos >= line.size() || line[pos] != '"') return false;
  ++pos;
  out.clear();
  std::size_t runStart = pos;
  const auto flush = [&](std::size_t end) {
    std::u16string units;
    DecodeUtf8(line.substr(runStart, end - runStart), false, units);
    out += units;
  };
  // Testing single bytes is enough: in UTF-8, the bytes of a multi-byte character are all 0x80 or
  // above and cannot look like a quote or backslash.
  while (pos < line.size()) {
    const char c = line[pos];
    if (c == '"') {
      flush(pos);
      ++pos;
      return true;
    }
    if (c != '\\') {
      ++pos;
      continue;
    }
    flush(pos);
    if (pos + 1 >= line.size()) return false;
    const char escaped = line[pos + 1];
    if (escaped == '\\' || escaped == '"') {
      out.push_back(static_cast<char16_t>(escaped));
      pos += 2;
    } else if (escaped == 'u') {
      char16_t unit = 0;
      if (!ReadHex16(line, pos + 2, unit)) return false;
      out.push_back(unit);
      pos += 6;
    } else {
      return false;
    }
    runStart = pos;
  }
  return false;
}

bool ReadKeyPath(std::string_view text, KeyPath& path) {
  path.clear();
  std::size_t start = 0;
  // The <= gives a trailing backslash one more pass, where the empty part is rejected; empty text
  // fails the same way.
  while (start <= text.size()) {
    std::size_t end = text.find('\\', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(start, end - start);
    if (part.empty()) return false;
    std::u16string name;
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < part.size();) {
      if (part[i] == '%') {
        std::u16string units;
        DecodeUtf8(part.substr(runStart, i - runStart), false, units);
        name += units;
        char16_t unit = 0;
        // A '%' must start a complete %uXXXX, so a bare percent sign makes the path malformed.
        if (i + 1 >= part.size() || part[i + 1] != 'u' || !ReadHex16(part, i + 2, unit)) return false;
        name.push_back(unit);
        i += 6;
        runStart = i;
      } else {
        ++i;
      }
    }
    std::u16string units;
    DecodeUtf8(part.substr(runStart), false, units);
    name += units;
    path.push_back(std::move(name));
    start = end + 1;
  }
  return !path.empty();
}

// Empty text succeeds with no bytes, the form AppendData gives a value without data.
bool ReadHexBytes(std::string_view text, std::vector<BYTE>& data) {
  data.clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (pos + 2 > text.size()) return false;
    const int high = HexValue(text[pos]), low = HexValue(text[pos + 1]);
    if (high < 0 || low < 0) return false;
    data.push_back(static_cast<BYTE>(high * 16 + low));
    pos += 2;
    if (pos < text.size()) {
      if (text[pos] != ',') return false;
      ++pos;
    }
  }
  return true;
}

// On false, `value` may be partly filled, so the caller must discard it, as ParseRegistry does.
bool ReadData(std::string_view text, RegistryValue& value) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view tag = text.substr(0, colon);
  const std::string_view payload = text.substr(colon + 1);
  if (tag == "sz" || tag == "expand_sz") {
    value.type = tag == "sz" ? REG_SZ : REG_EXPAND_SZ;
    std::size_t pos = 0;
    std::u16string units;
    if (!ReadQuoted(payload, pos, units) || pos != payload.size()) return false;
    units.push_back(u'\0');
    value.data = BytesOf(units);
    return true;
  }
  if (tag == "multi_sz") {
    value.type = REG_MULTI_SZ;
    std::vector<std::u16string> parts;
    std::size_t pos = 0;
    // An empty payload leaves no parts, which JoinMulti turns back into the single NUL of an empty
    // list.
    while (pos < payload.size()) {
      std::u16string part;
      if (!ReadQuoted(payload, pos, part)) return false;
      parts.push_back(std::move(part));
      if (pos < payload.size()) {
        if (payload[pos] != ',') return false;
        ++pos;
      }
    }
    value.data = BytesOf(JoinMulti(parts));
    return true;
  }
  if (tag == "dword" || tag == "qword") {
    const std::size_t bytes = tag == "dword" ? 4 : 8;
    if (payload.size() != bytes * 2) return false;
    value.type = tag == "dword" ? REG_DWORD : REG_QWORD;
    value.data.assign(bytes, 0);
    for (std::size_t i = 0; i < bytes; ++i) {
      const int high = HexValue(payload[2 * i]), low = HexValue(payload[2 * i + 1]);
      if (high < 0 || low < 0) return false;
      // Undoes the reversed print order: in 00000003 the digit pair at i = 3 lands in data[0].
      value.data[bytes - 1 - i] = static_cast<BYTE>(high * 16 + low);
    }
    return true;
  }
  // "hex(" and ")" take five characters, so a longer tag has at least one digit between them;
  // hex(3) passes on "3".
  if (tag.size() > 5 && tag.substr(0, 4) == "hex(" && tag.back() == ')') {
    unsigned type = 0;
    for (const char c : tag.substr(4, tag.size() - 5)) {
      const int digit = HexValue(c);
      if (digit < 0) return false;
      type = type * 16 + static_cast<unsigned>(digit);
    }
    value.type = type;
    return ReadHexBytes(payload, value.data);
  }
  return false;
}

}  // namespace

std::string SerializeRegistry(const RegistryKey& root) {
  std::string out(kHeader);
  std::string path;
  // The root gets no header of its own; paths start at the hives.
  for (const auto& [folded, hive] : root.subkeys) AppendKey(out, *hive, path);
  return out;
}

// Lines are applied as they are read, so after a failure `root` holds the keys and values that
// came before the bad line.
bool ParseRegistry(std::string_view text, RegistryKey& root, std::string& error) {
  RegistryKey* current = nullptr;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    const auto fail = [&](const char* what) {
      error = "line " + std::to_string(lineNumber) + ": " + what;
      return false;
    };
    if (line.front() == '[') {
      if (line.back() != ']') return fail("a key header must end in ']'");
      KeyPath path;
      if (!ReadKeyPath(line.substr(1, line.size() - 2), path)) return fail("malformed key path");
      current = &root;
      // Creates missing parents on the way. A repeated header leads back to the same key, so its
      // values are merged.
      for (const auto& part : path) current = &current->EnsureSubkey(part);
      continue;
    }
    if (current == nullptr) return fail("a value before any key");
    RegistryValue value;
    std::size_t pos = 0;
    if (line.front() == '@') {
      pos = 1;
    } else if (!ReadQuoted(line, pos, value.name)) {
      return fail("malformed value name");
    }
    if (pos >= line.size() || line[pos] != '=') return fail("'=' expected after the value name");
    if (!ReadData(line.substr(pos + 1), value)) return fail("malformed value data");
    current->SetValue(std::move(value));
  }
  return true;
}

}  // namespace winsim::detail
