/*
 * Decides whether a button press goes out as itself or as a double click, by comparing it with the
 * one press remembered before it. PressMessageFor reads and replaces that record under its mutex,
 * and the two exported functions read and set the time limit kept in the same record. There is one
 * record for all windows, so a press on another window or with another button breaks a pair.
 */
#include "double_click.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "tick_count.h"
#include "win32/message.h"
#include "win32/double_click.h"
#include "win32/user.h"
#include "win32/window.h"

namespace winsim::detail {
namespace {

struct LastPress {
  std::mutex mutex;
  UINT message = 0;  // 0: nothing to pair with
  HWND window = nullptr;
  POINT where{};
  std::uint64_t tick = 0;
  UINT doubleClickTime = 500;
};

// The record is never destroyed, so calls made while the process exits still find it.
LastPress& Last() {
  static LastPress* const last = new LastPress;
  return *last;
}

}  // namespace

UINT PressMessageFor(UINT downMessage, HWND target, POINT screen) {
  auto& last = Last();
  std::lock_guard lock(last.mutex);
  const std::uint64_t now = TickCountNow();
  // With the default of 500, a press at x 100 pairs with one at x 102 up to 500 ticks later, but
  // not with one at x 103.
  const bool paired = last.message == downMessage && last.window == target &&
                      now - last.tick <= last.doubleClickTime && std::abs(screen.x - last.where.x) <= kDoubleClickSlack &&
                      std::abs(screen.y - last.where.y) <= kDoubleClickSlack;
  if (paired && (GetClassLongPtrW(target, GCL_STYLE) & CS_DBLCLKS) != 0) {
    last.message = 0;
    return downMessage + 2;  // WM_xBUTTONDOWN + 2 is WM_xBUTTONDBLCLK
  }
  // A press that made no double click becomes the first half of the next possible pair.
  last.message = downMessage;
  last.window = target;
  last.where = screen;
  last.tick = now;
  return downMessage;
}

}  // namespace winsim::detail

extern "C" UINT GetDoubleClickTime() {
  auto& last = winsim::detail::Last();
  std::lock_guard lock(last.mutex);
  return last.doubleClickTime;
}

extern "C" BOOL SetDoubleClickTime(UINT milliseconds) {
  auto& last = winsim::detail::Last();
  std::lock_guard lock(last.mutex);
  last.doubleClickTime = milliseconds == 0 ? 500 : milliseconds;  // 0 asks for the default
  return TRUE;
}
