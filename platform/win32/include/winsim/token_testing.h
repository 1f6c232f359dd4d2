// Test controls of the process token (win32/security.h). Production code
// never includes this header.
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

namespace winsim::testing {

// The privileges enabled so far, by name ("SeDebugPrivilege").
std::vector<std::u16string> EnabledPrivileges();
// The next call of step ("OpenProcessToken", "LookupPrivilegeValueW",
// "AdjustTokenPrivileges") fails with error.
void FailTokenStep(const std::string& step, DWORD error);
void ResetTokenPrivileges();

}  // namespace winsim::testing
