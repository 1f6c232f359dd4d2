// Text for a debugger: each call appends one line to the simulated
// machine's debug/output.log (winsim/usb_bus.h reads this process's texts).
#pragma once

#include "win32/types.h"

extern "C" {

void OutputDebugStringA(LPCSTR text);  // ANSI (GBK)
void OutputDebugStringW(LPCWSTR text);

}  // extern "C"
