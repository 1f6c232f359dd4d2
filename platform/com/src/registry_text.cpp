/*
 * Wraps the Win32 registry calls for null-terminated UTF-16 text under a root key and a path. Each
 * function closes the key handle it opens before returning. Failures become plain answers: a read
 * gives an empty optional, a write gives the error code and a test gives a bool.
 */
#include "registry_text.h"

#include <vector>

namespace winsim::com::detail {

std::optional<std::u16string> ReadString(HKEY root, const std::u16string& path, const char16_t* name) {
  DWORD type = 0;
  DWORD bytes = 0;
  if (RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, &type, nullptr, &bytes) !=
      ERROR_SUCCESS)
    return std::nullopt;
  // The first call gave the size in bytes. One zeroed element more keeps the text terminated: 10
  // bytes give 6 elements, or 12 bytes.
  std::vector<char16_t> buffer(bytes / sizeof(char16_t) + 1);
  bytes = static_cast<DWORD>(buffer.size() * sizeof(char16_t));
  if (RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, &type, buffer.data(),
                   &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  return std::u16string(buffer.data());
}

LONG WriteString(HKEY root, const std::u16string& path, const char16_t* name, const std::u16string& value) {
  HKEY key = nullptr;
  LONG error = RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr);
  if (error != ERROR_SUCCESS) return error;
  // The byte count includes the terminating null, so "abc" is stored as 8 bytes.
  error = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
  return error;
}

bool KeyExists(HKEY root, const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

bool KeyIsEmpty(HKEY root, const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return true;
  char16_t name[256];
  DWORD chars = 256;
  // Any answer but ERROR_NO_MORE_ITEMS, such as a name too long for the buffer, counts as an
  // entry.
  const bool hasSubkey = RegEnumKeyExW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_NO_MORE_ITEMS;
  chars = 256;
  const bool hasValue = RegEnumValueW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_NO_MORE_ITEMS;
  RegCloseKey(key);
  return !hasSubkey && !hasValue;
}

}  // namespace winsim::com::detail
