// Reading and writing registry strings for the runtime (class keys,
// type-library keys).
#pragma once

#include <optional>
#include <string>

#include "win32/registry.h"

namespace winsim::com::detail {

// A REG_SZ or REG_EXPAND_SZ value (a null name is the default value).
std::optional<std::u16string> ReadString(HKEY root, const std::u16string& path, const char16_t* name = nullptr);
// Creates the key as needed; answers the Win32 error.
LONG WriteString(HKEY root, const std::u16string& path, const char16_t* name, const std::u16string& value);
bool KeyExists(HKEY root, const std::u16string& path);
// Whether the key has neither subkeys nor values (a missing key is empty).
bool KeyIsEmpty(HKEY root, const std::u16string& path);

}  // namespace winsim::com::detail
