// LoadStringW over string-table blocks laid out as the resource compiler
// writes them: block (id / 16) + 1 holds 16 strings, each a 16-bit length
// followed by that many UTF-16 units.
#include <algorithm>
#include <cstring>

#include "entry_log.h"
#include "log.h"
#include "win32/kernel.h"
#include "win32/resources.h"

namespace {

struct FoundString {
  const char16_t* text = nullptr;
  WORD length = 0;
};

bool Locate(HINSTANCE instance, UINT id, FoundString& found) {
  HRSRC block = FindResourceW(instance, MAKEINTRESOURCEW((id >> 4) + 1), RT_STRING);
  if (block == nullptr) return false;
  const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(instance, block)));
  const DWORD size = SizeofResource(instance, block);
  if (bytes == nullptr) return false;
  DWORD offset = 0;
  for (UINT index = 0; index <= (id & 15); ++index) {
    WORD length = 0;
    if (offset + sizeof length > size) break;
    std::memcpy(&length, bytes + offset, sizeof length);
    offset += sizeof length;
    if (offset + length * 2ull > size) break;
    if (index == (id & 15)) {
      found.text = reinterpret_cast<const char16_t*>(bytes + offset);
      found.length = length;
      return true;
    }
    offset += length * 2u;
  }
  winsim::resources::Log().error("LoadStringW: string block {} is damaged", (id >> 4) + 1);
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return false;
}

}  // namespace

namespace {

int LoadString(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
  if (buffer == nullptr || bufferMax < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  FoundString found;
  const bool located = Locate(instance, id, found);
  if (located && found.length == 0) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);  // an empty slot: no string
  if (bufferMax == 0) {
    // The caller receives a read-only pointer into the module's bytes.
    if (!located || found.length == 0) return 0;
    std::memcpy(buffer, &found.text, sizeof found.text);
    return found.length;
  }
  buffer[0] = 0;
  if (!located || found.length == 0) return 0;
  const int copied = std::min<int>(found.length, bufferMax - 1);
  std::memcpy(buffer, found.text, copied * sizeof(char16_t));
  buffer[copied] = 0;
  return copied;
}

}  // namespace

extern "C" int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
  return winsim::resources::LoggedEntry("LoadStringW", MAKEINTRESOURCEW(id),
                                        [&] { return LoadString(instance, id, buffer, bufferMax); });
}
