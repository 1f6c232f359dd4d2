// The registrar: runs a registry script of the kind COM servers carry as
// "REGISTRY" resources, to register or unregister a server.
//
//   HKCR
//   {
//     PAVO18.SealAddin = s 'SealAddin Class'
//     {
//       CurVer = s 'PAVO18.SealAddin.1'
//     }
//     NoRemove CLSID
//     {
//       ForceRemove {D5209365-...} = s 'SealAddin Class'
//       {
//         InprocServer32 = s '%MODULE%'
//         {
//           val ThreadingModel = s 'Apartment'
//         }
//       }
//     }
//   }
//
// Roots HKCR, HKCU, HKLM; nested { }; `key = s 'text'` sets the default
// value; `val Name = s '...' | e '...' | d 123`; flags NoRemove,
// ForceRemove, Delete; '' is a quote; %NAME% is replaced, %% is a percent.
// Register: a ForceRemove key is first deleted with its subtree, a Delete
// key deleted (and not made); then keys and values are written.
// Unregister, children first: the values the script names (and a default
// value it gives) are deleted; a ForceRemove key goes with its subtree; a
// NoRemove key stays; a plain key goes only when nothing is left in it, so
// other servers' keys and values beside ours survive.
// Per user, every HKCR key goes to HKCU\Software\Classes (for the machine,
// to HKLM\Software\Classes).
// Errors: a syntax error gives E_FAIL, logged with its line; a registry
// error HRESULT_FROM_WIN32 of it.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "win32/types.h"

namespace winsim::com {

enum class RegistrarMode { Register, Unregister };

// Replacement names without the percent signs ("MODULE", "APPID").
using Replacements = std::map<std::u16string, std::u16string>;

HRESULT RunRegistrarScript(std::u16string_view script, const Replacements& replacements, RegistrarMode mode,
                           bool perUser);
// The same for a script stored as UTF-8 bytes (as our resource tables keep it).
HRESULT RunRegistrarScriptUtf8(std::string_view script, const Replacements& replacements, RegistrarMode mode,
                               bool perUser);

}  // namespace winsim::com
