// The foreground window: what a test set, or the last window brought forward.
#include <algorithm>
#include <atomic>
#include <vector>

#include "foreground.h"
#include "log.h"
#include "window_manager.h"
#include "win32/kernel.h"
#include "win32/user.h"
#include "winsim/testing.h"

using winsim::detail::CheckWindow;

namespace {
// Atomic, so threads can read and set it without a lock.
std::atomic<HWND> g_foreground{nullptr};
}  // namespace

namespace winsim::detail {

// Clears the foreground only while it is still the window found in the list; the
// compare-and-exchange keeps a window that another thread brought forward in between.
void ForgetForegroundWindows(const std::vector<HWND>& destroyed) {
  HWND current = g_foreground.load();
  if (current != nullptr && std::find(destroyed.begin(), destroyed.end(), current) != destroyed.end())
    g_foreground.compare_exchange_strong(current, nullptr);
}

}  // namespace winsim::detail

extern "C" HWND GetForegroundWindow() { return g_foreground.load(); }

extern "C" BOOL SetForegroundWindow(HWND window) {
  if (!CheckWindow(window, "SetForegroundWindow")) return FALSE;
  g_foreground.store(window);
  return TRUE;
}

namespace winsim::testing {

// Stores without CheckWindow, so a test can pass null to clear the foreground.
void SetForegroundWindowForTest(HWND window) { g_foreground.store(window); }

}  // namespace winsim::testing
