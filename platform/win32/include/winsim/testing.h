// Controls that tests use to drive the Win32 stand-in: the machine folder,
// the performance counter, the foreground window, message-box answers, the
// screen, and the call log and injected faults of the device and module
// entries. Production code never includes this header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "win32/types.h"

namespace winsim::testing {

// Points the simulated machine at a folder (created when missing) for this
// process; children inherit it through WINSIM_ROOT.
void SetMachineRoot(const std::filesystem::path& root);

// The performance counter: by default it follows the monotonic clock; once a
// test sets it, it stands still until set or advanced again.
void SetPerformanceCounter(std::int64_t counts);
void AdvancePerformanceCounter(std::int64_t counts);
void UseRealPerformanceCounter();
constexpr std::int64_t kPerformanceFrequency = 10'000'000;

// The foreground window answered by GetForegroundWindow.
void SetForegroundWindowForTest(HWND window);

struct MessageBoxCall {
  HWND owner;
  std::u16string text;
  std::u16string caption;
  UINT type;
  int answer;
};
void QueueMessageBoxAnswer(int answer);
std::vector<MessageBoxCall> MessageBoxCalls();
void ClearMessageBoxCalls();

// The virtual screen.
void SetScreen(int width, int height, int dpi);

// The tick count (GetTickCount, and with it every timer): by default it
// follows the monotonic clock; once set it stands still until set or
// advanced again.
void SetTickCount(std::uint64_t milliseconds);
void AdvanceTickCount(std::uint64_t milliseconds);
void UseRealTickCount();

// Input as a user gives it. The mouse goes to the window under the screen
// point (or to the capture), with client coordinates in lParam; the system
// cursor moves there first. Keys go to the focus window of the thread that
// owns the foreground window (else of the calling thread). Each answers the
// window the input was posted to (null when none took it). Hooks, hit
// testing and WM_SETCURSOR run when the owning thread takes the message.
enum class MouseButton { Left, Right, Middle };
HWND MoveMouse(POINT screen);
HWND PressMouse(MouseButton button, POINT screen);
HWND ReleaseMouse(MouseButton button, POINT screen);
HWND ClickMouse(MouseButton button, POINT screen);  // press and release
// WM_KEYDOWN / WM_KEYUP; the loop's TranslateMessage makes the WM_CHAR.
HWND PressKey(int virtualKey);
HWND ReleaseKey(int virtualKey);
// One WM_CHAR per UTF-16 unit, as an input method gives text.
HWND TypeText(std::u16string_view text);

// Takes and dispatches (with TranslateMessage) every message of the calling
// thread that is waiting now: sent, posted and input messages, WM_PAINT and
// the timers that are due (a period-0 timer fires once per call). Answers
// how many were dispatched. A WM_QUIT stops it and stays in the queue.
int PumpMessages();

// TrackPopupMenu answers: the queued item ids in order (0 chooses nothing);
// with none queued, nothing is chosen. Every call is recorded with the
// menu's items as they stood.
struct PopupMenuItem {
  UINT id;
  std::u16string text;
  bool enabled;
  bool checked;
};
struct PopupMenuCall {
  HMENU menu;
  UINT flags;
  int x;
  int y;
  HWND owner;
  std::vector<PopupMenuItem> items;
  UINT chosen;
};
void QueuePopupMenuAnswer(UINT itemId);
std::vector<PopupMenuCall> PopupMenuCalls();
void ClearPopupMenuCalls();

// Calls of the device-listing entries (SetupDiGetClassDevsW,
// SetupDiEnumDeviceInterfaces, SetupDiGetDeviceInterfaceDetailW,
// SetupDiGetDeviceRegistryPropertyW, SetupDiDestroyDeviceInfoList) and the
// module entries (LoadLibraryW, LoadLibraryExW, LoadLibraryA,
// GetProcAddress), in order: the file or export name a call is about
// (empty for the SetupDi calls) and its last error, 0 when it succeeded.
struct Call {
  std::string function;
  std::u16string argument;
  DWORD error = 0;
};
std::vector<Call> Calls();
std::vector<Call> CallsOf(const std::string& function);
void ClearCalls();

// The n-th call (from 1, counted from now) of one of the logged entries fails
// with `code` as its last error, once or from then on.
void FailCall(const std::string& function, int nth, DWORD code, bool fromThenOn = false);
void ClearFaults();

// Cursors: every cursor SetCursor made current, in order (repeats of the
// same cursor once), and the icons and cursors made and not yet destroyed.
std::vector<HCURSOR> CursorHistory();
std::size_t LiveIconCount();

}  // namespace winsim::testing
