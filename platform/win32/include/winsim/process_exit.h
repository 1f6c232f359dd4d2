// Hooks that must run when a module ends the process with ExitProcess (the
// host runner writes its report's last line from one).
#pragma once

#include <functional>

#include "win32/types.h"

namespace winsim {

// Answers an id for RemoveAtProcessExit.
int AtProcessExit(std::function<void(UINT code)> hook);
void RemoveAtProcessExit(int id);

}  // namespace winsim
