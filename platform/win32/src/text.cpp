/*
 * Converts and compares text held as UTF-16 units. Case folding works unit by unit through one
 * mapping function, which both the whole-string fold and the comparison use, so the two agree. The
 * UTF-8 decoder validates each multi-byte sequence before emitting units, and the encoder joins
 * surrogate pairs before emitting bytes; both substitute the same replacement character. Nothing
 * here keeps state between calls, and output strings are overwritten, not appended to.
 */
#include "text.h"

namespace winsim::detail {

// Each unit maps to exactly one unit, so folding never changes a string's length. The tested
// ranges sit 0x20 above their capitals, as 0x3C9 becomes 0x3A9, except 0x450 to 0x45F, which sit
// 0x50 above: 0x451 becomes 0x401. 0xF7 is the division sign and 0x3C2 the final sigma, with no
// capital at that distance. Letters outside these ranges stay as they are.
char16_t FoldChar(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) ||
      (c >= 0x430 && c <= 0x44F) || (c >= 0xFF41 && c <= 0xFF5A))
    return static_cast<char16_t>(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
  return c;
}

std::u16string FoldCase(std::u16string_view text) {
  std::u16string folded(text);
  for (char16_t& c : folded) c = FoldChar(c);
  return folded;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  // Valid as an early exit only because FoldChar keeps lengths equal.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldChar(a[i]) != FoldChar(b[i])) return false;
  return true;
}

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Length of the valid sequence starting at `i`, or 0 and `skip` set to the
// maximal ill-formed subpart to replace (Unicode's recommended practice).
std::size_t ValidSequence(std::string_view s, std::size_t i, char32_t& code, std::size_t& skip) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  skip = 1;
  if (b0 < 0x80) {
    code = b0;
    return 1;
  }
  std::size_t length;
  // Bounds for the second byte only. The lead bytes below narrow them: E0 and F0 to refuse
  // overlong forms, ED to refuse surrogates, F4 to refuse values above 0x10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    code = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    code = b0 & 0x0F;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    code = b0 & 0x07;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k >= s.size()) return 0;
    const unsigned char b = byte(i + k);
    if (b < low || b > high) return 0;
    low = 0x80;
    high = 0xBF;
    code = (code << 6) | (b & 0x3F);
    // Counts the bytes accepted so far. For E2 82 41 the third byte fails with skip at 2, so one
    // replacement covers E2 82 and decoding resumes at 41.
    skip = k + 1;
  }
  return length;
}

}  // namespace

bool DecodeUtf8(std::string_view utf8, bool strict, std::u16string& out) {
  out.clear();
  // Enough for any input, since no sequence yields more units than it has bytes.
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    char32_t code = 0;
    std::size_t skip = 1;
    const std::size_t length = ValidSequence(utf8, i, code, skip);
    if (length == 0) {
      // On this path out keeps what was decoded before the bad sequence.
      if (strict) return false;
      out.push_back(kReplacement);
      i += skip;
      continue;
    }
    if (code >= 0x10000) {
      // Splits 20 bits over two units: 0x1F600 leaves 0xF600, giving 0xD83D and 0xDE00.
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
    i += length;
  }
  return true;
}

void EncodeUtf8(std::u16string_view utf16, std::string& out, bool* replaced) {
  // Written through a pointer into room for the longest form (three bytes a
  // unit), then cut: a byte at a time through push_back cost three times
  // what the conversion itself does.
  out.resize(utf16.size() * 3);
  char* at = out.data();
  if (replaced != nullptr) *replaced = false;
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t code = utf16[i];
    if (code < 0x80) {
      *at++ = static_cast<char>(code);
      continue;
    }
    if (code >= 0xD800 && code <= 0xDFFF) {
      // The bound on i is tested before the next unit is read, so a high surrogate at the very end
      // counts as lone.
      const bool pair = code <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF;
      if (pair) {
        code = 0x10000 + ((code - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
        ++i;
      } else {
        code = kReplacement;
        if (replaced != nullptr) *replaced = true;
      }
    }
    if (code < 0x800) {
      *at++ = static_cast<char>(0xC0 | (code >> 6));
      *at++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      *at++ = static_cast<char>(0xE0 | (code >> 12));
      *at++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *at++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
      // Two units make these four bytes.
      *at++ = static_cast<char>(0xF0 | (code >> 18));
      *at++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      *at++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *at++ = static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
}

}  // namespace winsim::detail

namespace winsim::detail {

DWORD CopyOrMeasure(std::u16string_view text, LPWSTR buffer, DWORD bufferChars) {
  // Equal length is too small because of the terminator: for three characters, a buffer of 3
  // returns 4, and a buffer of 4 returns 3.
  if (buffer == nullptr || bufferChars <= text.size()) return static_cast<DWORD>(text.size() + 1);
  text.copy(buffer, text.size());
  buffer[text.size()] = u'\0';
  return static_cast<DWORD>(text.size());
}

}  // namespace winsim::detail
