#include <vector>

#include <windows.h>

#include "foundation/environment/AppEnvironment.h"

namespace {

// The add-in's class; registration writes the module's full path as the
// default value of its InprocServer32 key.
constexpr const char16_t* kInprocServerKey = u"CLSID\\{D5209365-55AA-4A67-AE44-C9B55560B348}\\InprocServer32\\";

std::u16string ReadRegisteredModulePath() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kInprocServerKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  std::u16string path;
  DWORD type = REG_NONE;
  DWORD bytes = 0;
  if (RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && bytes >= sizeof(WCHAR)) {
    std::vector<WCHAR> buffer(bytes / sizeof(WCHAR) + 1, u'\0');
    if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &bytes) ==
        ERROR_SUCCESS) {
      buffer.back() = u'\0';  // a value stored without its terminator stays bounded
      path = buffer.data();
    }
  }
  RegCloseKey(key);
  return path;
}

}  // namespace

std::u16string CAppEnvironment::GetModulePathFromClsid() const {
  const std::u16string path = ReadRegisteredModulePath();
  // Registration on this build may store a host path with "/" separators
  // ("/opt/…/bin/PAVO18.ocx"); such a path has no backslash, so its last "/"
  // ends the folder instead.
  std::size_t cut = path.rfind(u'\\');
  if (cut == std::u16string::npos) cut = path.rfind(u'/');
  std::u16string folder = cut == std::u16string::npos ? std::u16string() : path.substr(0, cut);
  folder += u'\\';
  return folder;
}
