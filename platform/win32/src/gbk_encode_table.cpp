/*
 * Builds a lookup table by putting each UTF-16 unit except the surrogates through iconv once, then
 * encodes text by indexing that table. An entry packs up to two bytes with their count, and a
 * count of 0 sends the encoder to the default character. The table is marked usable only after the
 * whole pass, so it must be checked before encoding.
 */
#include "gbk_encode_table.h"

#include <iconv.h>

#include "log.h"

namespace winsim::detail {

namespace {

constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

const GbkEncodeTable& GbkEncodeTable::Get() {
  static const GbkEncodeTable* const table = new GbkEncodeTable();  // kept for the process's life
  return *table;
}

GbkEncodeTable::GbkEncodeTable() {
  const iconv_t cd = iconv_open("CP936", "UTF-16LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    Log().critical("iconv cannot convert from UTF-16LE to CP936");
    return;
  }
  for (std::uint32_t unit = 0; unit < 0x10000; ++unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;  // never converted alone
    const char16_t source = static_cast<char16_t>(unit);
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(&source));
    std::size_t inLeft = sizeof source;
    char bytes[8];
    char* out = bytes;
    std::size_t outLeft = sizeof bytes;
    const bool converted = iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
    const std::size_t length = sizeof bytes - outLeft;
    if (converted && (length == 1 || length == 2)) {
      std::uint32_t entry = static_cast<unsigned char>(bytes[0]);
      if (length == 2) entry |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[1])) << 8;
      // For the bytes 0xB0 0xA1 the entry is 0x2A1B0: count 2, then the second byte, then the
      // first.
      entries_[unit] = entry | static_cast<std::uint32_t>(length) << 16;
    } else if (converted) {
      Log().error("iconv gives U+{:04X} {} GBK bytes; taken as not convertible", unit, length);
    }
    // Resets the converter so that a failed unit cannot affect the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  usable_ = true;
}

std::size_t GbkEncodeTable::Encode(std::u16string_view text, std::string_view defaultChar, char* target,
                                   bool& usedDefault) const {
  char* out = target;
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size; ++i) {
    const char16_t unit = text[i];
    const std::uint32_t entry = entries_[unit];
    const std::uint32_t length = entry >> 16;
    if (length != 0) {
      // Both bytes are written without testing the length; out moves by the real length, so the
      // spare byte of a one-byte unit is overwritten next or left past the end.
      out[0] = static_cast<char>(entry & 0xFF);
      out[1] = static_cast<char>((entry >> 8) & 0xFF);
      out += length;
      continue;
    }
    // A pair stands for one character outside the BMP: one default for both.
    if (IsHighSurrogate(unit) && i + 1 < size && IsLowSurrogate(text[i + 1])) ++i;
    // An empty default drops the character, yet usedDefault is still set.
    defaultChar.copy(out, defaultChar.size());
    out += defaultChar.size();
    usedDefault = true;
  }
  return static_cast<std::size_t>(out - target);
}

}  // namespace winsim::detail
