// What the window manager's files share: calling procedures, reading a
// window's fields safely, and the global pieces of input state.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "window_object.h"
#include "win32/message.h"

namespace winsim::detail {

struct ThreadQueue;

// Calls the window's procedure on the calling thread (0 for no window).
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs `use` with the window under the table's lock; false when no window.
bool WithWindowLocked(HWND window, const std::function<void(WindowObject&)>& use);

// A window function handed a handle that names no window (or not the kind it
// needs) answers the same way everywhere: ERROR_INVALID_WINDOW_HANDLE and a
// log line "<caller>: <handle> is not <what>".
void NotAWindow(HWND window, const char* caller, const char* what = "a window");
// IsWindow, or NotAWindow and false.
bool CheckWindow(HWND window, const char* caller);
// WithWindowLocked, or NotAWindow and false.
bool WithWindow(HWND window, const char* caller, const std::function<void(WindowObject&)>& use);
// The owning thread, or NotAWindow and 0 (also for the desktop, which no
// thread owns).
DWORD OwnerThreadOrNotAWindow(HWND window, const char* caller);
// For callers that already hold the table's lock: the window, or NotAWindow
// and null.
WindowObject* FindWindowLocked(const WindowTable& table, HWND window, const char* caller);
// The owning thread, 0 for no window.
DWORD OwnerThreadOf(HWND window);
// The window and every ancestor visible.
bool IsShownOnScreen(HWND window);
// The top-level window above `window` (itself when it is top-level).
HWND RootOf(HWND window);
std::vector<HWND> ChildrenOf(HWND window);

// Input state the system keeps: the capture and the cursor.
HWND CaptureWindow();
POINT CursorPosition();
void SetCursorPosition(POINT point);
// Key state for GetKeyState: down and toggled flags per virtual key.
void SetKeyDown(int virtualKey, bool down);

// Mouse hooks of the calling thread; true when a hook swallowed the message.
bool RunMouseHooks(int code, UINT message, const MOUSEHOOKSTRUCT& info);

// The timers and WM_PAINT messages the queue can produce now.
std::optional<MSG> NextPaintMessage(ThreadQueue& queue, HWND filter, UINT first, UINT last);
std::optional<MSG> NextTimerMessage(ThreadQueue& queue, HWND filter, UINT first, UINT last, bool remove);
void ArmIdleTimers(ThreadQueue& queue);
// How long the queue may sleep before a timer of it is due (milliseconds).
DWORD TimeToNextTimer(ThreadQueue& queue);
void KillTimersOf(const std::vector<HWND>& destroyed);
bool IsTimerCallbackOf(DWORD threadId, HWND window, UINT_PTR id, TIMERPROC callback);

// Focus, activation and capture forget destroyed windows.
void ForgetFocusOf(const std::vector<HWND>& destroyed);

// The window filter of PeekMessageW: null takes every message, -1 thread
// messages only, a window takes itself and its descendants.
bool MatchesFilter(const MSG& message, HWND filter, UINT first, UINT last);

// Messages registered by name (RegisterWindowMessageW, clipboard formats).
UINT RegisteredMessage(std::u16string_view name);

}  // namespace winsim::detail
