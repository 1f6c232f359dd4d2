// The registry file: readable text in the manner of a .reg export.
//
//   ; winsim registry 1
//   [HKEY_LOCAL_MACHINE\Software\Classes\PAVO18.SealAddin]
//   @=sz:"PAVO18 Seal Addin"
//   "LoadBehavior"=dword:00000003
//   "Path"=expand_sz:"%TEMP%\\x"
//   "List"=multi_sz:"a","b"
//   "Big"=qword:0000000000000003
//   "Raw"=hex(3):01,02,03
//
// Strings are UTF-8 with \\, \" and \uXXXX escapes; any value whose bytes do
// not read back exactly in its typed form is written as hex(type), so every
// value round-trips byte for byte.
#pragma once

#include <string>
#include <string_view>

#include "registry_tree.h"

namespace winsim::detail {

std::string SerializeRegistry(const RegistryKey& root);

// Fills `root` (which must be empty); on a malformed line answers false and
// describes it in `error`.
bool ParseRegistry(std::string_view text, RegistryKey& root, std::string& error);

}  // namespace winsim::detail
