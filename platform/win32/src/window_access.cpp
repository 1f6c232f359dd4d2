// Reading and calling windows without holding the table's lock across a
// window procedure.
#include "window_manager.h"
#include "log.h"
#include "win32/kernel.h"
#include "win32/window.h"

namespace winsim::detail {

// `use` runs with the table's mutex held, so it should copy what it needs and return, not call a
// window procedure. The reference must not be kept after that.
bool WithWindowLocked(HWND window, const std::function<void(WindowObject&)>& use) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  WindowObject* found = table.FindLocked(window);
  if (found == nullptr) return false;
  use(*found);
  return true;
}

void NotAWindow(HWND window, const char* caller, const char* what) {
  Log().warn("{}: {} is not {}", caller, static_cast<const void*>(window), what);
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
}

// The answer holds only for the moment of the call, since no lock is held on return.
bool CheckWindow(HWND window, const char* caller) {
  if (IsWindow(window)) return true;
  NotAWindow(window, caller);
  return false;
}

// Reports a missing window through the log and the last error, where WithWindowLocked stays
// silent. The report is made after the lock is released.
bool WithWindow(HWND window, const char* caller, const std::function<void(WindowObject&)>& use) {
  if (WithWindowLocked(window, use)) return true;
  NotAWindow(window, caller);
  return false;
}

// As OwnerThreadOf, but 0 also leaves ERROR_INVALID_WINDOW_HANDLE for the API function to return
// with.
DWORD OwnerThreadOrNotAWindow(HWND window, const char* caller) {
  const DWORD thread = OwnerThreadOf(window);
  if (thread == 0) NotAWindow(window, caller, "a window of a thread");
  return thread;
}

// The caller must hold the table's mutex, and may use the pointer only as long as it does.
WindowObject* FindWindowLocked(const WindowTable& table, HWND window, const char* caller) {
  WindowObject* found = table.FindLocked(window);
  if (found == nullptr) NotAWindow(window, caller);
  return found;
}

// Zero stands for a window that is not in the table; no error is set.
DWORD OwnerThreadOf(HWND window) {
  DWORD thread = 0;
  WithWindowLocked(window, [&](WindowObject& found) { thread = found.threadId; });
  return thread;
}

// Copies the procedure's address under the lock and calls it after the release, because a
// procedure may well use window functions that need the table. A window that is gone yields 0.
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC procedure = nullptr;
  if (!WithWindowLocked(window, [&](WindowObject& found) { procedure = found.procedure; })) return 0;
  if (procedure == nullptr) procedure = DefWindowProcW;
  return procedure(window, message, wParam, lParam);
}

bool IsShownOnScreen(HWND window) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  const WindowObject* found = table.FindLocked(window);
  if (found == nullptr) return false;
  // One ancestor without WS_VISIBLE hides everything below it: a visible button in a hidden dialog
  // is not shown. Only the style is looked at, not position or size.
  for (; found != nullptr; found = table.FindLocked(found->parent))
    if ((found->style & WS_VISIBLE) == 0) return false;
  return true;
}

// Climbs to the window without a parent: for a button in a panel in a frame, the frame. An unknown
// window, or a parent missing from the table, gives null.
HWND RootOf(HWND window) {
  auto& table = WindowTable::Instance();
  std::lock_guard lock(table.Mutex());
  const WindowObject* found = table.FindLocked(window);
  while (found != nullptr && found->parent != nullptr) found = table.FindLocked(found->parent);
  return found != nullptr ? found->handle : nullptr;
}

// Direct children only, as a copy, so the caller can go through it while windows come and go; a
// handle in it may be stale by the time it is used. Unknown windows give an empty list.
std::vector<HWND> ChildrenOf(HWND window) {
  std::vector<HWND> children;
  WithWindowLocked(window, [&](WindowObject& found) { children = found.children; });
  return children;
}

bool MatchesFilter(const MSG& message, HWND filter, UINT first, UINT last) {
  // Both limits 0 mean no range at all. Otherwise both ends count, so first = last = WM_TIMER lets
  // only timer messages through.
  if ((first != 0 || last != 0) && (message.message < first || message.message > last)) return false;
  if (filter == nullptr) return true;
  // The filter value -1 asks for messages that belong to no window.
  if (filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) return message.hwnd == nullptr;
  return message.hwnd == filter || IsChild(filter, message.hwnd);
}

}  // namespace winsim::detail
