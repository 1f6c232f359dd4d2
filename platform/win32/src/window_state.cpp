// Showing, enabling, focus and activation.
#include "foreground.h"
#include "log.h"
#include "thread_queue.h"
#include "window_manager.h"
#include "win32/kernel.h"
#include "win32/window.h"
#include "winsim/testing.h"

using winsim::detail::CurrentQueue;
using winsim::detail::Log;
using winsim::detail::WindowObject;
using winsim::detail::WithWindowLocked;
using winsim::detail::CheckWindow;

namespace {

// Copies the style out under the lock, so callers can go on to send messages without holding it.
// The result is a snapshot that a later message handler can make stale, and it stays 0 if the
// lambda doesn't run.
DWORD StyleOf(HWND window) {
  DWORD style = 0;
  WithWindowLocked(window, [&](WindowObject& found) { style = found.style; });
  return style;
}

}  // namespace

extern "C" BOOL IsWindowVisible(HWND window) { return winsim::detail::IsShownOnScreen(window) ? TRUE : FALSE; }

// Returns whether the window's own visible bit was set before the call, not whether the call
// worked. Ancestors play no part in that bit.
extern "C" BOOL ShowWindow(HWND window, int command) {
  if (!CheckWindow(window, "ShowWindow")) return FALSE;
  const DWORD style = StyleOf(window);
  const bool wasVisible = (style & WS_VISIBLE) != 0;
  const bool show = command != SW_HIDE;
  if (show != wasVisible) {
    // Sent while the style still has the old visibility. The update below rereads the style under
    // the lock, so other bits a handler changed in the meantime survive.
    SendMessageW(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    WithWindowLocked(window, [&](WindowObject& found) {
      found.style = show ? (found.style | WS_VISIBLE) : (found.style & ~WS_VISIBLE);
    });
    if (show) InvalidateRect(window, nullptr, TRUE);
  }
  const bool topLevel = (style & WS_CHILD) == 0;
  // Stands outside the change test, so showing a window that is already visible still activates
  // it. Child windows and the no-activate commands leave activation alone.
  if (topLevel && show && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE)
    SetActiveWindow(window);
  if (topLevel && !show && GetActiveWindow() == window) {
    // The owner, when there is one, takes over.
    SetActiveWindow(GetWindow(window, GW_OWNER));
  }
  // Focus must not stay inside a hidden window. For a child window this is the only step that
  // removes it, since the activation branch above handles top-level windows only.
  if (!show) {
    const HWND focus = GetFocus();
    if (focus == window || IsChild(window, focus)) SetFocus(nullptr);
  }
  return wasVisible ? TRUE : FALSE;
}

extern "C" BOOL IsWindowEnabled(HWND window) {
  if (!IsWindow(window)) return FALSE;
  return (StyleOf(window) & WS_DISABLED) == 0 ? TRUE : FALSE;
}

// Returns TRUE when the window was disabled before the call, whichever way it is switched.
extern "C" BOOL EnableWindow(HWND window, BOOL enable) {
  if (!CheckWindow(window, "EnableWindow")) return FALSE;
  const bool wasDisabled = (StyleOf(window) & WS_DISABLED) != 0;
  // Nothing to do when the state already matches. Disabling a disabled window compares true with
  // true and returns TRUE without sending WM_ENABLE.
  if (wasDisabled == (enable == FALSE)) return wasDisabled ? TRUE : FALSE;
  WithWindowLocked(window, [&](WindowObject& found) {
    found.style = enable ? (found.style & ~WS_DISABLED) : (found.style | WS_DISABLED);
  });
  // The disabled bit is already set here, so a WM_KILLFOCUS handler sees the new state. WM_ENABLE
  // follows once the focus is gone.
  if (!enable) {
    const HWND focus = GetFocus();
    if (focus == window || IsChild(window, focus)) SetFocus(nullptr);
  }
  SendMessageW(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

extern "C" HWND GetFocus() {
  const auto queue = CurrentQueue();
  std::lock_guard lock(queue->mutex);
  return queue->focus;
}

// Moves the focus within the calling thread and returns the window that had it. The queue lock is
// held only around reads and writes of the field, because the messages run window procedures that
// may call GetFocus or SetFocus themselves.
extern "C" HWND SetFocus(HWND window) {
  if (window != nullptr && winsim::detail::OwnerThreadOf(window) != GetCurrentThreadId()) {
    winsim::detail::NotAWindow(window, "SetFocus", "a window of this thread");
    return nullptr;
  }
  const auto queue = CurrentQueue();
  HWND previous = nullptr;
  {
    std::lock_guard lock(queue->mutex);
    previous = queue->focus;
  }
  if (previous == window) return previous;
  if (window != nullptr) {
    const HWND root = winsim::detail::RootOf(window);
    // The window's root must be active before the focus lands in it. Activation sends WM_ACTIVATE,
    // whose handler can set the focus, which is why it is read again below.
    if (GetActiveWindow() != root) SetActiveWindow(root);
    std::lock_guard lock(queue->mutex);
    previous = queue->focus;  // activation may have moved it
    if (previous == window) return previous;
  }
  {
    std::lock_guard lock(queue->mutex);
    // Stored before either message goes out, so GetFocus inside a WM_KILLFOCUS handler already
    // gives the new window.
    queue->focus = window;
  }
  if (previous != nullptr && IsWindow(previous))
    SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  if (window != nullptr) SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

extern "C" HWND GetActiveWindow() {
  const auto queue = CurrentQueue();
  std::lock_guard lock(queue->mutex);
  return queue->active;
}

// A child is replaced by its root, so the active window is top-level. Null deactivates and also
// drops the focus.
extern "C" HWND SetActiveWindow(HWND window) {
  if (window != nullptr) {
    const HWND root = winsim::detail::RootOf(window);
    if (root == nullptr || winsim::detail::OwnerThreadOf(root) != GetCurrentThreadId()) {
      winsim::detail::NotAWindow(window, "SetActiveWindow", "a window of this thread");
      return nullptr;
    }
    window = root;
  }
  const auto queue = CurrentQueue();
  HWND previous = nullptr;
  {
    std::lock_guard lock(queue->mutex);
    previous = queue->active;
    // Compared and stored under one lock. Activating the active window again sends no messages,
    // which also stops handlers from looping through here.
    if (previous == window) return previous;
    queue->active = window;
  }
  if (previous != nullptr && IsWindow(previous))
    SendMessageW(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(window));
  if (window != nullptr) {
    winsim::testing::SetForegroundWindowForTest(window);
    SendMessageW(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(previous));
  } else {
    // With no active window, nothing may keep the focus. SetFocus(nullptr) skips its activation
    // step, so this doesn't come back here.
    const HWND focus = GetFocus();
    if (focus != nullptr) SetFocus(nullptr);
  }
  return previous;
}
