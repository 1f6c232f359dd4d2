// What a test does to the Office test add-in, in-process or around a runner
// process: register it as setup does, write its load key in a host's own
// style, give it settings and read its log.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestAddin.h"
#include "objbase.h"
#include "win32/module.h"
#include "win32/registry.h"
#include "winsim/machine.h"

namespace testaddin {

// As setup programs register a server: load it and call its entry.
inline HRESULT Register(const std::filesystem::path& module) {
  HMODULE loaded = LoadLibraryW(winsim::FromHostPath(module).c_str());
  if (loaded == nullptr) return CO_E_DLLNOTFOUND;
  auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(loaded, "DllRegisterServer"));
  const HRESULT hr = entry != nullptr ? entry() : CO_E_ERRORINDLL;
  FreeLibrary(loaded);
  return hr;
}

inline bool WriteDword(HKEY root, const std::u16string& key, const char16_t* name, DWORD value) {
  HKEY made = nullptr;
  if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &made, nullptr) != ERROR_SUCCESS) return false;
  RegSetValueExW(made, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
  RegCloseKey(made);
  return true;
}

inline bool WriteText(HKEY root, const std::u16string& key, const char16_t* name, const std::u16string& value) {
  HKEY made = nullptr;
  if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &made, nullptr) != ERROR_SUCCESS) return false;
  RegSetValueExW(made, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>((value.size() + 1) * 2));
  RegCloseKey(made);
  return true;
}

// The load key in a host's own style: Microsoft's hosts ("Word", "Excel")
// a subkey with LoadBehavior, Kingsoft's ("WPS", "ET") a value under
// AddinsWL.
inline bool WriteLoadKey(const std::u16string& host, HKEY root = HKEY_CURRENT_USER, DWORD loadBehavior = 3,
                         const std::u16string& progId = kOfficeTestAddinProgId) {
  if (host == u"Word" || host == u"Excel")
    return WriteDword(root, u"Software\\Microsoft\\Office\\" + host + u"\\Addins\\" + progId, u"LoadBehavior", loadBehavior);
  return WriteText(root, u"Software\\Kingsoft\\Office\\" + host + u"\\AddinsWL", progId.c_str(), u"");
}

inline std::filesystem::path Folder() { return winsim::MachineRoot() / "testaddin"; }

inline void SetSettings(const std::string& lines) {
  std::filesystem::create_directories(Folder());
  std::ofstream(Folder() / "config.txt") << lines;
}

inline std::vector<std::string> Log() {
  std::vector<std::string> lines;
  std::ifstream in(Folder() / "log.txt");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The log lines that start with one of the prefixes, in order.
inline std::vector<std::string> Log(const std::vector<std::string>& prefixes) {
  std::vector<std::string> picked;
  for (const std::string& line : Log())
    if (std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) { return line.rfind(p, 0) == 0; }))
      picked.push_back(line);
  return picked;
}

inline bool Logged(const std::string& line) {
  const std::vector<std::string> lines = Log();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace testaddin
