#pragma once

namespace uninstaller {
// Below HKEY_LOCAL_MACHINE, in the 32-bit view; the installer writes it.
inline constexpr char16_t kUninstallKey[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vantrel";
}  // namespace uninstaller
