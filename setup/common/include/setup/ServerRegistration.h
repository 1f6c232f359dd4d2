// A COM server's own registration: the setup programs load the server their
// own way and call its "DllRegisterServer" or "DllUnregisterServer".
#pragma once

#include "win32/types.h"

namespace setup {

// Calls the loaded module's entry of that name and frees the module. 0 when
// the entry succeeded, -1 when it failed, -2 when the module did not load
// (null) or lacks the entry.
int callRegistrationEntry(HMODULE module, const char* entry);

}  // namespace setup
