#include "ansi_codec.h"

#include <iconv.h>

#include <cerrno>

#include "log.h"

namespace winsim::detail {

namespace {

constexpr const char* kAnsiName = "CP936";

class ThreadConverters {
 public:
  ~ThreadConverters() {
    if (toWide_ != Invalid()) iconv_close(toWide_);
    if (toAnsi_ != Invalid()) iconv_close(toAnsi_);
  }

  iconv_t ToWide() { return Open(toWide_, "UTF-16LE", kAnsiName); }
  iconv_t ToAnsi() { return Open(toAnsi_, kAnsiName, "UTF-16LE"); }

 private:
  static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }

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
  iconv_t toAnsi_ = Invalid();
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
    if (iconv(cd, &in, &inLeft, &target, &targetLeft) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      Log().error("GBK decoding ran out of room");
      return false;
    }
    // EILSEQ or EINVAL: a byte that starts no valid character here.
    if (strict) return false;
    *reinterpret_cast<char16_t*>(target) = 0xFFFD;
    target += sizeof(char16_t);
    targetLeft -= sizeof(char16_t);
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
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
  const iconv_t cd = t_converters.ToAnsi();
  if (cd == reinterpret_cast<iconv_t>(-1)) return;
  out.resize(text.size() * 2 + 4 + text.size() * defaultChar.size());
  char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
  std::size_t inLeft = text.size() * sizeof(char16_t);
  char* target = out.data();
  std::size_t targetLeft = out.size();
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &target, &targetLeft) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      const std::size_t used = out.size() - targetLeft;
      out.resize(out.size() * 2);
      target = out.data() + used;
      targetLeft = out.size() - used;
      continue;
    }
    // A character GBK cannot hold, or a lone surrogate.
    const char16_t unit = *reinterpret_cast<const char16_t*>(in);
    std::size_t units = 1;
    if (unit >= 0xD800 && unit <= 0xDBFF && inLeft >= 4) {
      const char16_t next = *reinterpret_cast<const char16_t*>(in + 2);
      if (next >= 0xDC00 && next <= 0xDFFF) units = 2;
    }
    in += units * sizeof(char16_t);
    inLeft -= units * sizeof(char16_t);
    if (targetLeft < defaultChar.size()) {
      const std::size_t used = out.size() - targetLeft;
      out.resize(out.size() * 2 + defaultChar.size());
      target = out.data() + used;
      targetLeft = out.size() - used;
    }
    defaultChar.copy(target, defaultChar.size());
    target += defaultChar.size();
    targetLeft -= defaultChar.size();
    usedDefault = true;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(out.size() - targetLeft);
}

}  // namespace winsim::detail
