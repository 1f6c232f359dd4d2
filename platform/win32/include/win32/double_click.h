// The double-click time the simulated input pairs presses with (see
// winsim::testing::PressMouse). Kept out of windows.h: nothing of the
// product asks for it, and windows.h is read by every source of the tree.
#pragma once

#include "win32/types.h"

extern "C" {

// The most milliseconds between the presses of a double click (500 by
// default); SetDoubleClickTime(0) restores the default.
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT milliseconds);

}  // extern "C"
