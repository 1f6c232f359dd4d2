// What the system knows of the user's input: the cursor position, the
// capture and the state of each key.
#include <array>
#include <atomic>
#include <mutex>

#include "log.h"
#include "thread_queue.h"
#include "window_manager.h"
#include "win32/cursor.h"
#include "win32/kernel.h"
#include "win32/window.h"

namespace {

// Guards g_cursor and g_keys. g_capture is atomic instead and is read and swapped without this
// lock, so no lock is held while the capture functions send messages.
std::mutex g_mutex;
POINT g_cursor{0, 0};
std::atomic<HWND> g_capture{nullptr};
std::array<BYTE, 256> g_keys{};  // bit 0x80 down, bit 0x01 toggled

}  // namespace

namespace winsim::detail {

HWND CaptureWindow() { return g_capture.load(); }

POINT CursorPosition() {
  std::lock_guard lock(g_mutex);
  return g_cursor;
}

void SetCursorPosition(POINT point) {
  std::lock_guard lock(g_mutex);
  g_cursor = point;
}

void SetKeyDown(int virtualKey, bool down) {
  if (virtualKey < 0 || virtualKey > 255) return;
  std::lock_guard lock(g_mutex);
  BYTE& state = g_keys[static_cast<std::size_t>(virtualKey)];
  // The toggle bit flips only on the change from up to down, so auto-repeat leaves it alone: from
  // 0x00 a press gives 0x81, a repeated press stays 0x81, the release gives 0x01 and the next
  // press 0x80.
  if (down && (state & 0x80) == 0) state ^= 0x01;
  state = static_cast<BYTE>(down ? (state | 0x80) : (state & ~0x80));
}

void ForgetFocusOf(const std::vector<HWND>& destroyed) {
  HWND capture = g_capture.load();
  // The compare-exchange clears the capture only while it still holds the destroyed window; a
  // capture set by another thread since the load is kept.
  if (capture != nullptr && std::find(destroyed.begin(), destroyed.end(), capture) != destroyed.end())
    g_capture.compare_exchange_strong(capture, nullptr);
  ForgetWindowsInQueues(destroyed);
}

}  // namespace winsim::detail

extern "C" SHORT GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  std::lock_guard lock(g_mutex);
  const BYTE state = g_keys[static_cast<std::size_t>(virtualKey)];
  // Bit 0x8000 is the sign bit of SHORT, so a key that is down reads as negative: state 0x81
  // answers 0x8001.
  return static_cast<SHORT>(((state & 0x80) != 0 ? 0x8000 : 0) | (state & 0x01));
}

extern "C" SHORT GetAsyncKeyState(int virtualKey) {
  // Masks off the toggle bit, leaving only whether the key is down.
  return static_cast<SHORT>(GetKeyState(virtualKey) & static_cast<SHORT>(0x8000));
}

extern "C" BOOL GetCursorPos(LPPOINT point) {
  if (point == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *point = winsim::detail::CursorPosition();
  return TRUE;
}

extern "C" BOOL SetCursorPos(int x, int y) {
  winsim::detail::SetCursorPosition(POINT{x, y});
  return TRUE;
}

extern "C" HWND SetCapture(HWND window) {
  // A null window skips the ownership check and simply gives up the capture.
  if (window != nullptr && winsim::detail::OwnerThreadOf(window) != GetCurrentThreadId()) {
    winsim::detail::Log().warn("SetCapture: the window is not one of this thread's");
    return nullptr;
  }
  // The swap comes before the message, so a handler that looks at the capture already finds the
  // new state. Capturing the same window again sends nothing.
  const HWND previous = g_capture.exchange(window);
  if (previous != nullptr && previous != window)
    SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return previous;
}

extern "C" BOOL ReleaseCapture() {
  const HWND previous = g_capture.exchange(nullptr);
  if (previous != nullptr) SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

extern "C" HWND GetCapture() {
  const HWND capture = g_capture.load();
  // One capture is kept for the whole process, but a thread that does not own the captured window
  // is answered null.
  return capture != nullptr && winsim::detail::OwnerThreadOf(capture) == GetCurrentThreadId() ? capture : nullptr;
}
