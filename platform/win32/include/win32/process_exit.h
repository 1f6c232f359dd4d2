// ExitProcess: the end the add-in may choose for the host process.
#pragma once

#include "win32/types.h"

extern "C" {

// Flushes the logs, runs the hooks registered with winsim::AtProcessExit
// (newest first), logs "ExitProcess(code)" and ends the process with code at
// once, as Windows does: no destructors, no atexit handlers.
[[noreturn]] void ExitProcess(UINT code);

}  // extern "C"
