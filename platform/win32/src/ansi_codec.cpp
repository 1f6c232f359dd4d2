/*
 * Converts between GBK bytes and UTF-16 in both directions, with a shortcut for pure ASCII text
 * that needs neither iconv nor the table. Decoding borrows the calling thread's iconv descriptor
 * and steps over bad bytes itself; encoding reserves room for the worst case and lets the table
 * fill it. Both directions clear the output first, so nothing from an earlier call survives in it.
 */
#include "ansi_codec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "gbk_encode_table.h"
#include "log.h"

namespace winsim::detail {

namespace {

constexpr const char* kAnsiName = "CP936";

class ThreadConverters {
 public:
  ~ThreadConverters() {
    if (toWide_ != Invalid()) iconv_close(toWide_);
  }

  iconv_t ToWide() { return Open(toWide_, "UTF-16LE", kAnsiName); }

 private:
  static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }

  // Opens the descriptor on first use and keeps it. A failed open leaves the slot invalid, so the
  // next call tries again.
  static iconv_t Open(iconv_t& slot, const char* to, const char* from) {
    if (slot == Invalid()) {
      slot = iconv_open(to, from);
      if (slot == Invalid()) Log().critical("iconv cannot convert from {} to {}", from, to);
    } else {
      iconv(slot, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    }
    return slot;
  }

  iconv_t toWide_ = Invalid();
};

thread_local ThreadConverters t_converters;

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool IsAscii(std::u16string_view text) {
  for (const char16_t c : text)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

bool DecodeAnsi(std::string_view ansi, bool strict, std::u16string& out) {
  out.clear();
  if (IsAscii(ansi)) {
    out.assign(ansi.begin(), ansi.end());
    return true;
  }
  const iconv_t cd = t_converters.ToWide();
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.resize(ansi.size() + 1);  // GBK never yields more UTF-16 units than bytes
  char* in = const_cast<char*>(ansi.data());
  std::size_t inLeft = ansi.size();
  char* target = reinterpret_cast<char*>(out.data());
  std::size_t targetLeft = out.size() * sizeof(char16_t);
  while (inLeft > 0) {
    // On an error iconv has already moved the pointers and counters past what it converted, so the
    // code below starts exactly at the offending byte.
    if (iconv(cd, &in, &inLeft, &target, &targetLeft) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      Log().error("GBK decoding ran out of room");
      return false;
    }
    // EILSEQ or EINVAL: a byte that starts no valid character here.
    if (strict) return false;
    *reinterpret_cast<char16_t*>(target) = 0xFFFD;
    // One U+FFFD stands for one byte, so a bad lead byte does not swallow its neighbour: 0x81 0x20
    // gives U+FFFD and a space.
    target += sizeof(char16_t);
    targetLeft -= sizeof(char16_t);
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  // targetLeft counts unused bytes. For "A" plus one two-byte character, 3 bytes in, 4 units (8
  // bytes) were reserved and 4 bytes are left, so the text shrinks to 2 units.
  out.resize((out.size() * sizeof(char16_t) - targetLeft) / sizeof(char16_t));
  return true;
}

void EncodeAnsi(std::u16string_view text, std::string_view defaultChar, std::string& out, bool& usedDefault) {
  out.clear();
  usedDefault = false;
  if (IsAscii(text)) {
    out.assign(text.begin(), text.end());
    return;
  }
  const GbkEncodeTable& table = GbkEncodeTable::Get();
  if (!table.Usable()) return;
  // A unit takes two GBK bytes or the whole default text, whichever is longer: 3 units with "?"
  // reserve 7 bytes. The next line cuts this to the length Encode reports.
  out.resize(text.size() * std::max<std::size_t>(2, defaultChar.size()) + 1);
  out.resize(table.Encode(text, defaultChar, out.data(), usedDefault));
}

}  // namespace winsim::detail
