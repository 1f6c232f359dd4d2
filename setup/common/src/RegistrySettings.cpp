/*
 * Reads and writes string and DWORD values below one registry key, given by a root and a sub-key
 * path. No handle is held between calls: each method opens the key through OpenKey and closes it
 * on return. Reads never create the key, while the two setters create it if it is missing.
 */
#include "setup/RegistrySettings.h"

#include <vector>

namespace setup {
namespace {

// Owns a key handle for one scope. A failed open or create leaves the handle null, so callers have
// to test get() first.
class OpenKey {
 public:
  OpenKey(HKEY root, const std::u16string& path, REGSAM access, bool create) {
    // KEY_WOW64_32KEY selects the 32-bit registry view whatever the bitness of the process, so
    // every open must carry it to reach the same keys.
    const LONG result = create ? RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                 access | KEY_WOW64_32KEY, nullptr, &key_, nullptr)
                               : RegOpenKeyExW(root, path.c_str(), 0, access | KEY_WOW64_32KEY, &key_);
    if (result != ERROR_SUCCESS) key_ = nullptr;
  }
  ~OpenKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  // A copy would close the same handle twice.
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

RegistrySettings::RegistrySettings(HKEY root, QString subKey) : root_(root), subKey_(subKey.toStdU16String()) {}

// Asks for type and size first, then reads the data. A missing key or value, or a type other than
// the two string types, gives an empty string; REG_EXPAND_SZ text comes back with its variables
// unexpanded.
QString RegistrySettings::stringValue(const QString& name) const {
  OpenKey key(root_, subKey_, KEY_READ, false);
  if (key.get() == nullptr) return {};
  const std::u16string valueName = name.toStdU16String();
  DWORD type = 0;
  DWORD bytes = 0;
  if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) return {};
  if (type != REG_SZ && type != REG_EXPAND_SZ) return {};
  // Stored strings need not end in a null, so one extra unit is reserved. "abc" stored with its
  // null is 8 bytes, which gives 5 units and a forced null at index 4.
  std::vector<WCHAR> buffer(bytes / sizeof(WCHAR) + 1, 0);
  if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &bytes) !=
      ERROR_SUCCESS)
    return {};
  buffer[bytes / sizeof(WCHAR)] = 0;
  return QString::fromUtf16(buffer.data());
}

// Data longer than four bytes makes the query fail, so that case, a wrong type and a missing value
// all give nullopt, distinct from a stored 0.
std::optional<quint32> RegistrySettings::dwordValue(const QString& name) const {
  OpenKey key(root_, subKey_, KEY_READ, false);
  if (key.get() == nullptr) return std::nullopt;
  const std::u16string valueName = name.toStdU16String();
  DWORD type = 0;
  DWORD value = 0;
  DWORD bytes = sizeof value;
  if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(&value), &bytes) !=
          ERROR_SUCCESS ||
      type != REG_DWORD)
    return std::nullopt;
  return value;
}

bool RegistrySettings::setString(const QString& name, const QString& value) {
  OpenKey key(root_, subKey_, KEY_WRITE, true);
  if (key.get() == nullptr) return false;
  const std::u16string valueName = name.toStdU16String();
  const std::u16string data = value.toStdU16String();
  // The size is in bytes and includes the terminating null: "abc" gives (3 + 1) * 2 = 8.
  const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(WCHAR));
  return RegSetValueExW(key.get(), valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()), bytes) ==
         ERROR_SUCCESS;
}

bool RegistrySettings::setDword(const QString& name, quint32 value) {
  OpenKey key(root_, subKey_, KEY_WRITE, true);
  if (key.get() == nullptr) return false;
  const std::u16string valueName = name.toStdU16String();
  const DWORD data = value;
  return RegSetValueExW(key.get(), valueName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                        sizeof data) == ERROR_SUCCESS;
}

// Success is judged by the outcome: the delete results are ignored and the child is probed
// afterwards. A child that never existed therefore counts as removed, but a missing parent key
// returns false.
bool RegistrySettings::removeSubKey(const QString& name) {
  OpenKey key(root_, subKey_, KEY_ALL_ACCESS, false);
  if (key.get() == nullptr) return false;
  const std::u16string child = name.toStdU16String();
  RegDeleteTreeW(key.get(), child.c_str());
  RegDeleteKeyW(key.get(), child.c_str());
  HKEY probe = nullptr;
  if (RegOpenKeyExW(key.get(), child.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &probe) == ERROR_SUCCESS) {
    RegCloseKey(probe);
    return false;
  }
  return true;
}

bool RegistrySettings::exists() const {
  OpenKey key(root_, subKey_, KEY_READ, false);
  return key.get() != nullptr;
}

}  // namespace setup
