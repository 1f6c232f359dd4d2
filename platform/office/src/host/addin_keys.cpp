#include "host/addin_keys.h"

#include <algorithm>

#include "package/office_log.h"
#include "package/utf.h"
#include "win32/registry.h"

namespace winsim::office::host {
namespace {

using detail::Utf8;

std::u16string KeyPath(HostKind kind) {
  switch (kind) {
    case HostKind::Word: return u"Software\\Microsoft\\Office\\Word\\Addins";
    case HostKind::Excel: return u"Software\\Microsoft\\Office\\Excel\\Addins";
    case HostKind::WpsWriter: return u"Software\\Kingsoft\\Office\\WPS\\AddinsWL";
    case HostKind::Et: return u"Software\\Kingsoft\\Office\\ET\\AddinsWL";
  }
  return {};
}

bool IsKingsoft(HostKind kind) { return kind == HostKind::WpsWriter || kind == HostKind::Et; }

// Microsoft's style: one subkey per add-in, loaded when LoadBehavior is 3.
void ReadSubkeys(HKEY key, std::vector<std::u16string>& out) {
  for (DWORD index = 0;; ++index) {
    char16_t name[256];
    DWORD chars = 256;
    if (RegEnumKeyExW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::u16string progId(name, chars);
    DWORD behavior = 0;
    DWORD bytes = sizeof(behavior);
    DWORD type = 0;
    HKEY addin = nullptr;
    if (RegOpenKeyExW(key, progId.c_str(), 0, KEY_READ, &addin) != ERROR_SUCCESS) continue;
    const LONG read = RegQueryValueExW(addin, u"LoadBehavior", nullptr, &type, reinterpret_cast<LPBYTE>(&behavior), &bytes);
    RegCloseKey(addin);
    if (read != ERROR_SUCCESS || type != REG_DWORD) {
      Log().info("add-in {} has no LoadBehavior: not loaded", Utf8(progId));
      continue;
    }
    if (behavior == 3) {
      out.push_back(progId);
    } else if (behavior != 0 && behavior != 2) {
      Log().warn("add-in {} has LoadBehavior {}, which this host does not model: not loaded", Utf8(progId), behavior);
    }
  }
}

// Kingsoft's style: every value name of AddinsWL is a ProgID.
void ReadValueNames(HKEY key, std::vector<std::u16string>& out) {
  for (DWORD index = 0;; ++index) {
    char16_t name[256];
    DWORD chars = 256;
    if (RegEnumValueW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (chars > 0) out.emplace_back(name, chars);
  }
}

}  // namespace

std::vector<std::u16string> StartupAddins(HostKind kind) {
  std::vector<std::u16string> found;
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, KeyPath(kind).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    std::vector<std::u16string> listed;
    if (IsKingsoft(kind))
      ReadValueNames(key, listed);
    else
      ReadSubkeys(key, listed);
    RegCloseKey(key);
    for (std::u16string& progId : listed)
      if (std::find(found.begin(), found.end(), progId) == found.end()) found.push_back(std::move(progId));
  }
  return found;
}

}  // namespace winsim::office::host
