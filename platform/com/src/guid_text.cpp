// GUIDs as text, random GUIDs and task memory.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>

#include "objbase.h"
#include "guid_text.h"
#include "winsim/com_testing.h"

namespace winsim::com::detail {

std::u16string GuidText(REFGUID guid) {
  // The text takes 38 characters and a terminator: 32 digits, 4 dashes and 2 braces.
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                guid.Data4[6], guid.Data4[7]);
  return std::u16string(text, text + 38);
}

// Checks the shape character by character while gathering the 32 hex digits without dashes, then
// cuts the fields out of that run by offset.
std::optional<GUID> ParseGuid(std::u16string_view text) {
  if (text.size() != 38 || text.front() != u'{' || text.back() != u'}') return std::nullopt;
  // Positions count the opening brace as 0: eight digits fill 1 to 8, so the first dash is at 9,
  // and groups of four put the others at 14, 19 and 24.
  static constexpr int kDashes[] = {9, 14, 19, 24};
  std::string digits;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    const char16_t c = text[i];
    const bool dash = std::find(std::begin(kDashes), std::end(kDashes), static_cast<int>(i)) != std::end(kDashes);
    if (dash) {
      if (c != u'-') return std::nullopt;
      continue;
    }
    // Tested here because strtoull would accept a sign or leading blanks and would quietly stop at
    // a bad character.
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return std::nullopt;
    digits += static_cast<char>(c);
  }
  auto field = [&](std::size_t at, std::size_t length) {
    return std::strtoull(digits.substr(at, length).c_str(), nullptr, 16);
  };
  GUID guid{};
  guid.Data1 = static_cast<DWORD>(field(0, 8));
  guid.Data2 = static_cast<WORD>(field(8, 4));
  guid.Data3 = static_cast<WORD>(field(12, 4));
  // Byte i starts at digit 16 + 2i, so byte 3 comes from digits 22 and 23.
  for (int i = 0; i < 8; ++i) guid.Data4[i] = static_cast<BYTE>(field(16 + 2 * static_cast<std::size_t>(i), 2));
  return guid;
}

}  // namespace winsim::com::detail

namespace {

std::mutex g_guidMutex;
// GUIDs that CoCreateGuid hands out first, oldest first and each once. g_guidMutex guards the
// queue.
std::deque<GUID> g_queuedGuids;

}  // namespace

namespace winsim::com::testing {

void QueueGuid(const GUID& guid) {
  std::lock_guard lock(g_guidMutex);
  g_queuedGuids.push_back(guid);
}

}  // namespace winsim::com::testing

extern "C" int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int bufferChars) {
  // 39 counts the terminator. A smaller buffer is left untouched and 0 is returned.
  if (buffer == nullptr || bufferChars < 39) return 0;
  const std::u16string text = winsim::com::detail::GuidText(guid);
  std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(OLECHAR));
  return 39;
}

// The text is allocated with CoTaskMemAlloc, and the caller releases it with CoTaskMemFree.
extern "C" HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text) {
  if (text == nullptr) return E_INVALIDARG;
  *text = static_cast<LPOLESTR>(CoTaskMemAlloc(39 * sizeof(OLECHAR)));
  if (*text == nullptr) return E_OUTOFMEMORY;
  StringFromGUID2(clsid, *text, 39);
  return S_OK;
}

extern "C" HRESULT StringFromIID(REFIID iid, LPOLESTR* text) { return StringFromCLSID(iid, text); }

extern "C" HRESULT IIDFromString(LPCOLESTR text, LPIID iid) {
  if (text == nullptr || iid == nullptr) return E_INVALIDARG;
  const auto parsed = winsim::com::detail::ParseGuid(text);
  if (!parsed) return E_INVALIDARG;
  *iid = *parsed;
  return S_OK;
}

extern "C" HRESULT CoCreateGuid(GUID* guid) {
  if (guid == nullptr) return E_INVALIDARG;
  {
    std::lock_guard lock(g_guidMutex);
    // A queued GUID goes out exactly as queued, without the version and variant bits that are
    // forced on random ones below.
    if (!g_queuedGuids.empty()) {
      *guid = g_queuedGuids.front();
      g_queuedGuids.pop_front();
      return S_OK;
    }
  }
  std::random_device random;
  unsigned char bytes[16];
  for (int i = 0; i < 16; i += 4) {
    const unsigned value = random();
    std::memcpy(bytes + i, &value, 4);
  }
  std::memcpy(guid, bytes, 16);
  // Only the top four bits change: 0xABCD becomes 0x4BCD.
  guid->Data3 = static_cast<WORD>((guid->Data3 & 0x0FFF) | 0x4000);            // version 4
  // The top two bits become 10, so 0xFF turns into 0xBF and the byte lies between 0x80 and 0xBF.
  guid->Data4[0] = static_cast<BYTE>((guid->Data4[0] & 0x3F) | 0x80);          // RFC 4122 variant
  return S_OK;
}

// malloc(0) may return null, which a caller would take for lack of memory, so at least one byte is
// requested.
extern "C" void* CoTaskMemAlloc(SIZE_T bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }

// Size 0 is raised to 1 here as well, since realloc with 0 may free the block. A null block works
// like a fresh allocation.
extern "C" void* CoTaskMemRealloc(void* block, SIZE_T bytes) { return std::realloc(block, bytes == 0 ? 1 : bytes); }

extern "C" void CoTaskMemFree(void* block) { std::free(block); }
