// SpreadsheetML's escapes for characters XML cannot carry: "_x000D_" in a
// string is a carriage return, and "_x005F_" keeps a literal "_x0041_" from
// reading as "A". Excel decodes them wherever a string is stored (shared and
// inline strings, cached formula texts), so the model does too, and a text
// written back escapes whatever would otherwise decode.
#include "xlsx_parts.h"

namespace winsim::office::xlsx::detail {

namespace {

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The code unit "_xHHHH_" at text[at] stands for, or -1.
int EscapeAt(std::u16string_view text, std::size_t at) {
  if (text.size() - at < 7 || text[at] != u'_' || text[at + 1] != u'x' || text[at + 6] != u'_') return -1;
  int unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

}  // namespace

std::u16string UnescapedText(std::string_view utf8) {
  const std::u16string text = Utf16(utf8);
  if (text.find(u"_x") == std::u16string::npos) return text;
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int unit = EscapeAt(text, i);
    if (unit < 0) {
      out.push_back(text[i]);
      continue;
    }
    out.push_back(static_cast<char16_t>(unit));
    i += 6;
  }
  return out;
}

std::string EscapedText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // Characters XML 1.0 cannot hold (a carriage return would come back as a
    // line feed), and an underscore that would start an escape.
    const bool forbidden = (c < 0x20 && c != u'\t' && c != u'\n') || c == 0xFFFE || c == 0xFFFF;
    if (!forbidden && EscapeAt(text, i) < 0) {
      out.push_back(c);
      continue;
    }
    constexpr char16_t kHex[] = u"0123456789ABCDEF";
    out += u"_x";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(c >> shift) & 0xF]);
    out.push_back(u'_');
  }
  return Utf8(out);
}

}  // namespace winsim::office::xlsx::detail
