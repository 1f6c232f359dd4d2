// The simulated Windows machine: one folder holding the registry file, the
// drive letters, the desktop and program menu. Chosen by WINSIM_ROOT, by
// default ~/.local/share/winsim.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace winsim {

std::filesystem::path MachineRoot();

// "C:\Program Files\X" -> <root>/drive_c/Program Files/X; "\" becomes "/";
// a path without a drive letter stays where it is.
std::filesystem::path ToHostPath(std::u16string_view windowsPath);
std::filesystem::path ToHostPath(std::string_view ansiPath);  // GBK text

// The reverse, for paths handed back to callers (temp folder, module paths):
// under the machine's drives a path reads "C:\..."; elsewhere it keeps its
// "/" separators.
std::u16string FromHostPath(const std::filesystem::path& hostPath);

// UTF-8 <-> UTF-16 without going through a code page.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace winsim
