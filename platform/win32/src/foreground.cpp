// The foreground window: what a test set, or the last window brought forward.
#include <algorithm>
#include <atomic>
#include <vector>

#include "foreground.h"
#include "log.h"
#include "win32/kernel.h"
#include "win32/user.h"
#include "winsim/testing.h"

namespace {
std::atomic<HWND> g_foreground{nullptr};
}  // namespace

namespace winsim::detail {

void ForgetForegroundWindows(const std::vector<HWND>& destroyed) {
  HWND current = g_foreground.load();
  if (current != nullptr && std::find(destroyed.begin(), destroyed.end(), current) != destroyed.end())
    g_foreground.compare_exchange_strong(current, nullptr);
}

}  // namespace winsim::detail

extern "C" HWND GetForegroundWindow() { return g_foreground.load(); }

extern "C" BOOL SetForegroundWindow(HWND window) {
  if (!IsWindow(window)) {
    winsim::detail::Log().warn("SetForegroundWindow: {} is not a window", static_cast<const void*>(window));
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  g_foreground.store(window);
  return TRUE;
}

namespace winsim::testing {

void SetForegroundWindowForTest(HWND window) { g_foreground.store(window); }

}  // namespace winsim::testing
