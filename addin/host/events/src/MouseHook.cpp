#include "host/events/MouseHook.h"
#include "win32/message.h"
void InstallMouseHookOnce() {}
void RemoveMouseHook() {}
bool HasMouseHook() { return false; }
LRESULT MouseHookProc(int code, WPARAM wParam, LPARAM lParam) { return CallNextHookEx(nullptr, code, wParam, lParam); }
