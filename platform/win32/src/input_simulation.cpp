// The test controls that play the user: mouse and keys posted as the
// system posts them, and pumping the calling thread's messages.
#include "double_click.h"
#include "log.h"
#include "thread_queue.h"
#include "window_manager.h"
#include "win32/kernel.h"
#include "win32/window.h"
#include "winsim/testing.h"

using winsim::detail::Log;

namespace {

struct ButtonMessages {
  int virtualKey;
  UINT down;
  UINT up;
};

ButtonMessages MessagesOf(winsim::testing::MouseButton button) {
  switch (button) {
    case winsim::testing::MouseButton::Right: return {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP};
    case winsim::testing::MouseButton::Middle: return {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP};
    // Covers the left button and values not listed, so a complete set is returned in every case.
    default: return {VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP};
  }
}

// A negative key state means down. The state is read at the call, so PressMouse and ReleaseMouse
// change the button first: a left press carries MK_LBUTTON and its release does not.
WPARAM MouseKeyFlags() {
  WPARAM flags = 0;
  if (GetKeyState(VK_LBUTTON) < 0) flags |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) flags |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) flags |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) flags |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) flags |= MK_CONTROL;
  return flags;
}

// The cursor moves even when no window is hit. A capturing window gets the message wherever the
// point lies; otherwise the window under it does. The message is only posted, so its handler waits
// for a pump.
HWND PostMouse(UINT message, POINT screen) {
  winsim::detail::SetCursorPosition(screen);
  HWND target = winsim::detail::CaptureWindow();
  if (target == nullptr) target = WindowFromPoint(screen);
  if (target == nullptr) return nullptr;
  if ((message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) &&
      winsim::detail::OwnerThreadOf(target) == GetCurrentThreadId()) {
    // A click brings the clicked window's top-level window forward.
    const HWND root = GetAncestor(target, GA_ROOT);
    // A root that is already active is left alone, and WS_EX_NOACTIVATE windows take the click
    // without being activated.
    if (root != nullptr && GetActiveWindow() != root &&
        (GetWindowLongPtrW(root, GWL_EXSTYLE) & static_cast<LONG_PTR>(WS_EX_NOACTIVATE)) == 0)
      SetActiveWindow(root);
  }
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN)
    message = winsim::detail::PressMessageFor(message, target, screen);
  // Mouse messages carry client coordinates, which can be negative when a capturing window gets a
  // point outside itself.
  POINT client = screen;
  ScreenToClient(target, &client);
  PostMessageW(target, message, MouseKeyFlags(), MAKELPARAM(client.x, client.y));
  return target;
}

// Tries the focus of the foreground window's thread, then the calling thread's focus, then its
// active window, and last the foreground window itself, so null means none of them exists.
HWND KeyboardTarget() {
  const HWND foreground = GetForegroundWindow();
  if (foreground != nullptr) {
    const auto queue = winsim::detail::QueueOf(winsim::detail::OwnerThreadOf(foreground));
    // The queue may belong to another thread, so its focus is read under its mutex; the lock ends
    // before GetFocus is called.
    std::lock_guard lock(queue->mutex);
    if (queue->focus != nullptr) return queue->focus;
  }
  if (const HWND focus = GetFocus()) return focus;
  if (const HWND active = GetActiveWindow()) return active;
  return foreground;
}

}  // namespace

namespace winsim::testing {

HWND MoveMouse(POINT screen) { return PostMouse(WM_MOUSEMOVE, screen); }

HWND PressMouse(MouseButton button, POINT screen) {
  const auto messages = MessagesOf(button);
  winsim::detail::SetKeyDown(messages.virtualKey, true);
  return PostMouse(messages.down, screen);
}

HWND ReleaseMouse(MouseButton button, POINT screen) {
  const auto messages = MessagesOf(button);
  winsim::detail::SetKeyDown(messages.virtualKey, false);
  return PostMouse(messages.up, screen);
}

HWND ClickMouse(MouseButton button, POINT screen) {
  const HWND pressed = PressMouse(button, screen);
  const HWND released = ReleaseMouse(button, screen);
  // The press target is preferred; the release target is the answer only when the press found no
  // window.
  return pressed != nullptr ? pressed : released;
}

HWND PressKey(int virtualKey) {
  winsim::detail::SetKeyDown(virtualKey, true);
  const HWND target = KeyboardTarget();
  if (target == nullptr) {
    Log().warn("PressKey: no window has the keyboard");
    return nullptr;
  }
  PostMessageW(target, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1);
  return target;
}

HWND ReleaseKey(int virtualKey) {
  winsim::detail::SetKeyDown(virtualKey, false);
  const HWND target = KeyboardTarget();
  if (target == nullptr) return nullptr;
  // Repeat count 1 with bits 30 and 31 set, which mark the key as previously down and now
  // released.
  PostMessageW(target, WM_KEYUP, static_cast<WPARAM>(virtualKey), static_cast<LPARAM>(0xC0000001u));
  return target;
}

// Posts characters directly, without key messages or key state. The target is chosen once for the
// whole text, and a character outside the BMP arrives as two messages, one per surrogate.
HWND TypeText(std::u16string_view text) {
  const HWND target = KeyboardTarget();
  if (target == nullptr) {
    Log().warn("TypeText: no window has the keyboard");
    return nullptr;
  }
  for (const char16_t unit : text) PostMessageW(target, WM_CHAR, unit, 1);
  return target;
}

int PumpMessages() {
  constexpr int kLimit = 100000;  // a window that never validates would paint forever
  int dispatched = 0;
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The quit message has been taken off the queue, so it is posted again for an outer loop to
      // see.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
    if (++dispatched >= kLimit) {
      Log().error("PumpMessages: still busy after {} messages; stopping", kLimit);
      break;
    }
  }
  return dispatched;
}

}  // namespace winsim::testing
