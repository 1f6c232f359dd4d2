// Registering and unregistering the add-in's COM class, its type library
// and the hosts' add-in keys, as DllRegisterServer, DllUnregisterServer and
// DllInstall do. The registry scripts are the module's "REGISTRY" resources
// 101 (AppID: writes nothing) and 106 (the class and the hosts' keys).
#pragma once

#include "host/module/ModuleImage.h"
#include "ole2.h"

namespace host::module {

inline constexpr int kAppIdScriptId = 101;
inline constexpr int kClassScriptId = 106;

// For the machine, the class keys go under HKLM\Software\Classes and the
// type library is registered for the machine; per user, both go under
// HKCU\Software\Classes. The hosts' add-in keys are the user's either way.
enum class RegistrationScope { Machine, User };

// AppID script, class script, type library "<module>.tlb"; stops at the
// first failure and answers it. The thread's locale is the system default
// for the duration, so every system parses the scripts alike.
HRESULT RegisterServer(const ModuleImage& module, RegistrationScope scope);
// Type library, class script, AppID script, each tried even when one before
// failed, so a partial registration goes as far as it can; answers the
// first failure. A type library that was not registered is no failure.
HRESULT UnregisterServer(const ModuleImage& module, RegistrationScope scope);

// DllInstall: a command line of "user" (any case, nothing more) switches
// this process to per-user registration for good; then the flag unregisters,
// or registers and, when that fails, removes what it wrote and still answers
// the failure.
HRESULT InstallServer(const ModuleImage& module, BOOL install, LPCWSTR commandLine);
bool IsPerUserCommandLine(LPCWSTR commandLine);

// The scope DllRegisterServer and DllUnregisterServer use now.
RegistrationScope CurrentScope();

}  // namespace host::module
