// The registry file ("registry.txt" in the machine folder) is text a user
// can edit. What parses must write back and parse to the same tree.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <winsim/machine.h>

#include "FuzzSupport.h"
#include "registry_format.h"
#include "registry_tree.h"

// A registry the stand-in wrote itself through the API.
WINSIM_FUZZ_SEEDS(seeds) {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Office\\Word\\Addins\\PAVO18.SealAddin", 0, nullptr, 0,
                  KEY_ALL_ACCESS, nullptr, &key, nullptr);
  const DWORD three = 3;
  RegSetValueExW(key, u"LoadBehavior", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&three), sizeof three);
  const char16_t name[] = u"签章 \"quoted\" \\ path";
  RegSetValueExW(key, u"FriendlyName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name), sizeof name);
  const char16_t multi[] = u"a\0b\0\0";
  RegSetValueExW(key, u"List", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi), sizeof multi);
  const BYTE raw[] = {1, 2, 3, 0xFF};
  RegSetValueExW(key, u"Raw", 0, REG_BINARY, raw, sizeof raw);
  const char16_t odd[] = {u'x', 0xD800, 0};
  RegSetValueExW(key, nullptr, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(odd), 5);
  RegCloseKey(key);
  std::ifstream file(winsim::MachineRoot() / "registry.txt", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  seeds.Add("registry.txt", text.str());
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace winsim::detail;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RegistryKey root;
  std::string error;
  if (!ParseRegistry(text, root, error)) return 0;
  const std::string written = SerializeRegistry(root);
  RegistryKey again;
  if (!ParseRegistry(written, again, error) || SerializeRegistry(again) != written) __builtin_trap();
  return 0;
}
