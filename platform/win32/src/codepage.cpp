// MultiByteToWideChar / WideCharToMultiByte with the system's contract.
#include <cstring>
#include <string>

#include "ansi_codec.h"
#include "log.h"
#include "text.h"
#include "win32/codepage.h"
#include "win32/kernel.h"

namespace {

using winsim::detail::Log;

enum class Codec { Ansi, Utf8, Unknown };

// The symbolic pages CP_ACP, CP_OEMCP and CP_THREAD_ACP all mean GBK, which agrees with what
// GetACP and GetOEMCP answer.
Codec CodecOf(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
    case CP_GBK: return Codec::Ansi;
    case CP_UTF8: return Codec::Utf8;
    default: return Codec::Unknown;
  }
}

// Reused per thread so that converting small texts allocates nothing.
thread_local std::u16string t_wide;
// A result stays here only until the thread's next conversion, so the entries copy it out before
// they return.
thread_local std::string t_narrow;

}  // namespace

extern "C" UINT GetACP() { return CP_GBK; }

extern "C" UINT GetOEMCP() { return CP_GBK; }

extern "C" int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceBytes, LPWSTR target,
                                   int targetChars) {
  constexpr DWORD kPrecomposed = 0x00000001u;
  const Codec codec = CodecOf(codePage);
  if (codec == Codec::Unknown) {
    Log().warn("MultiByteToWideChar: code page {} is not modelled (GBK and UTF-8 are)", codePage);
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The only negative length allowed is -1, for a null-terminated source; 0 is an error, not an
  // empty text. A null target is accepted only together with a size of 0, the size query.
  if (source == nullptr || sourceBytes == 0 || sourceBytes < -1 || targetChars < 0 ||
      (target == nullptr && targetChars != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const DWORD allowed = codec == Codec::Utf8 ? MB_ERR_INVALID_CHARS : (MB_ERR_INVALID_CHARS | kPrecomposed);
  if ((flags & ~allowed) != 0) {
    Log().warn("MultiByteToWideChar: flags {:#x} not supported for code page {}", flags, codePage);
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  // With -1 the terminating null is converted and counted too, so "ab" answers 3. With an explicit
  // length no null is added, and "ab" with 2 answers 2.
  const std::size_t length = sourceBytes == -1 ? std::strlen(source) + 1 : static_cast<std::size_t>(sourceBytes);
  const std::string_view input(source, length);
  const bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
  const bool converted = codec == Codec::Utf8 ? winsim::detail::DecodeUtf8(input, strict, t_wide)
                                              : winsim::detail::DecodeAnsi(input, strict, t_wide);
  if (!converted) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  const auto needed = static_cast<int>(t_wide.size());
  // The size query comes after the full conversion, so the answer is exact and strict mode reports
  // bad bytes here as well.
  if (targetChars == 0) return needed;
  if (needed > targetChars) {
    // What fits is still written although the call fails: with 5 units needed and room for 3, the
    // first 3 arrive and the answer is 0. Callers must not count on a terminating null then.
    t_wide.copy(target, static_cast<std::size_t>(targetChars));
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  t_wide.copy(target, t_wide.size());
  return needed;
}

extern "C" int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceChars, LPSTR target,
                                   int targetBytes, LPCSTR defaultChar, BOOL* usedDefaultChar) {
  const Codec codec = CodecOf(codePage);
  if (codec == Codec::Unknown) {
    Log().warn("WideCharToMultiByte: code page {} is not modelled (GBK and UTF-8 are)", codePage);
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Besides the length and target rules, UTF-8 refuses both default-character arguments.
  if (source == nullptr || sourceChars == 0 || sourceChars < -1 || targetBytes < 0 ||
      (target == nullptr && targetBytes != 0) ||
      (codec == Codec::Utf8 && (defaultChar != nullptr || usedDefaultChar != nullptr))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // WC_NO_BEST_FIT_CHARS is accepted for GBK but changes nothing, as the flags are not handed to
  // EncodeAnsi.
  const DWORD allowed = codec == Codec::Utf8 ? 0u : WC_NO_BEST_FIT_CHARS;
  if ((flags & ~allowed) != 0) {
    Log().warn("WideCharToMultiByte: flags {:#x} not supported for code page {}", flags, codePage);
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  const std::size_t length =
      sourceChars == -1 ? std::char_traits<char16_t>::length(source) + 1 : static_cast<std::size_t>(sourceChars);
  const std::u16string_view input(source, length);
  bool usedDefault = false;
  if (codec == Codec::Utf8) {
    winsim::detail::EncodeUtf8(input, t_narrow);
  } else {
    // At most two bytes of defaultChar are used, enough for one GBK character; strnlen stops
    // earlier at the null of a one-byte default.
    const std::string_view fallback =
        defaultChar == nullptr ? std::string_view("?") : std::string_view(defaultChar, strnlen(defaultChar, 2));
    winsim::detail::EncodeAnsi(input, fallback, t_narrow, usedDefault);
  }
  // Set before the size checks, so a size query or a buffer that is too small also learns whether
  // characters were replaced.
  if (usedDefaultChar != nullptr) *usedDefaultChar = usedDefault ? TRUE : FALSE;
  const auto needed = static_cast<int>(t_narrow.size());
  if (targetBytes == 0) return needed;
  if (needed > targetBytes) {
    // The cut goes by bytes, not characters, so the last character copied may lack its second
    // byte.
    t_narrow.copy(target, static_cast<std::size_t>(targetBytes));
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  t_narrow.copy(target, t_narrow.size());
  return needed;
}
