// BSTR: a 4-byte byte length, the UTF-16 text, a terminating zero. The
// pointer handed out is the text; the length sits just before it.
#include <cstdlib>
#include <cstring>

#include "live_counts.h"
#include "oleauto.h"

namespace winsim::com::detail {
// Raised by Allocate and lowered by SysFreeString; null strings do not touch it.
std::atomic<long> g_liveBstrs{0};
}  // namespace winsim::com::detail

namespace {

using winsim::com::detail::g_liveBstrs;

constexpr std::size_t kPrefix = sizeof(std::uint32_t);

// Builds the whole block and returns a pointer past the prefix. For two OLECHARs byteLength is 4,
// so the block has 4 + 4 + 2 + 1 = 11 bytes and the result points at offset 4. Null bytes give
// zeroed text.
BSTR Allocate(const void* bytes, std::size_t byteLength) {
  // The cap keeps the size sum below from overflowing and the length within its 32-bit prefix.
  if (byteLength > 0x7FFFFFF0u) return nullptr;
  // Room for a whole terminating OLECHAR even after an odd byte count.
  auto* block = static_cast<unsigned char*>(std::malloc(kPrefix + byteLength + sizeof(OLECHAR) + 1));
  if (block == nullptr) return nullptr;
  const auto length = static_cast<std::uint32_t>(byteLength);
  std::memcpy(block, &length, kPrefix);
  if (bytes != nullptr)
    std::memcpy(block + kPrefix, bytes, byteLength);
  else
    std::memset(block + kPrefix, 0, byteLength);
  std::memset(block + kPrefix + byteLength, 0, sizeof(OLECHAR) + 1);
  g_liveBstrs.fetch_add(1);
  return reinterpret_cast<BSTR>(block + kPrefix);
}

// Valid only for pointers that Allocate returned, since it reads the bytes before the text.
std::uint32_t ByteLength(BSTR text) {
  std::uint32_t length = 0;
  std::memcpy(&length, reinterpret_cast<const unsigned char*>(text) - kPrefix, kPrefix);
  return length;
}

}  // namespace

extern "C" BSTR SysAllocString(const OLECHAR* text) {
  if (text == nullptr) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<char16_t>::length(text)));
}

// The length is taken as given, so embedded zeros are kept.
extern "C" BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  return Allocate(text, static_cast<std::size_t>(length) * sizeof(OLECHAR));
}

extern "C" BSTR SysAllocStringByteLen(const char* bytes, UINT byteLength) { return Allocate(bytes, byteLength); }

extern "C" INT SysReAllocString(BSTR* target, const OLECHAR* text) {
  if (target == nullptr) return FALSE;
  // The copy is made before the old string is freed, so text may point into *target and a failed
  // allocation leaves *target as it was.
  BSTR made = SysAllocString(text);
  if (made == nullptr && text != nullptr) return FALSE;
  SysFreeString(*target);
  *target = made;
  return TRUE;
}

extern "C" void SysFreeString(BSTR text) {
  if (text == nullptr) return;
  // malloc returned the start of the prefix, so free needs that address and not the text pointer.
  std::free(reinterpret_cast<unsigned char*>(text) - kPrefix);
  g_liveBstrs.fetch_sub(1);
}

// An odd trailing byte is dropped: 5 bytes count as 2 characters.
extern "C" UINT SysStringLen(BSTR text) { return text == nullptr ? 0 : ByteLength(text) / sizeof(OLECHAR); }

extern "C" UINT SysStringByteLen(BSTR text) { return text == nullptr ? 0 : ByteLength(text); }
