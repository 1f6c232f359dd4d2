// The WH_MOUSE hook over placed seals: a button message on a seal picture
// in the document window is swallowed (the host would select the picture),
// and a right button press arms the seal's context menu. One hook per
// process, on the UI thread.
#pragma once

#include "win32/types.h"

// Installs the hook on the calling thread when none exists.
void InstallMouseHookOnce();
// Removes the hook when one exists.
void RemoveMouseHook();
bool HasMouseHook();

// The hook procedure: 1 swallows the message, otherwise the next hook's
// answer. Nothing it calls lets an exception out.
LRESULT MouseHookProc(int code, WPARAM wParam, LPARAM lParam);
