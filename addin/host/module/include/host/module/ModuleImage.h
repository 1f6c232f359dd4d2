// Which module the registration and the class factory belong to: its handle
// (where the registry scripts are found) and its full path (what the class's
// InprocServer32 names, and where the type library sits beside it).
#pragma once

#include <string>
#include <string_view>

#include "win32/types.h"

namespace host::module {

struct ModuleImage {
  HMODULE handle = nullptr;
  std::u16string path;
};

// The module this code is linked into ("PAVO18.ocx" in the product).
ModuleImage OwnModule();

// "...\PAVO18.ocx" -> "...\PAVO18.tlb": the extension of the file name is
// replaced (a dot in a folder name is no extension); a name without one gets
// ".tlb" added.
std::u16string TypeLibPathBeside(std::u16string_view modulePath);

}  // namespace host::module
