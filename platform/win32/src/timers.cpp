// SetTimer and KillTimer, and the WM_TIMER messages a queue produces when a
// timer is due. Time is GetTickCount's.
#include <algorithm>
#include <atomic>

#include "log.h"
#include "thread_queue.h"
#include "window_manager.h"
#include "win32/kernel.h"
#include "win32/window.h"

using winsim::detail::CurrentQueue;
using winsim::detail::Log;
using winsim::detail::TimerRecord;

namespace {

// Shared by the queues of all threads and atomic because SetTimer holds only its own queue's mutex
// when it draws a number.
std::atomic<UINT_PTR> g_nextTimerId{0x7FF0};

// A timer with elapse 0 is due only while armed by ArmIdleTimers or SetTimer. For the others the
// unsigned subtraction survives the wrap of the 32-bit count: last fired at 0xFFFFFFF0 and now
// 0x10 gives 32 ms.
bool IsDue(const TimerRecord& timer, DWORD now) {
  if (timer.elapse == 0) return timer.idleArmed;
  return static_cast<DWORD>(now - timer.lastFired) >= timer.elapse;
}

}  // namespace

namespace winsim::detail {

// Makes the message on the spot from the first due timer that passes the filter. Without `remove`
// the records stay as they are, so the next call can find the same timer again.
std::optional<MSG> NextTimerMessage(ThreadQueue& queue, HWND filter, UINT first, UINT last, bool remove) {
  const DWORD now = GetTickCount();
  std::lock_guard lock(queue.mutex);
  for (TimerRecord& timer : queue.timers) {
    if (!IsDue(timer, now)) continue;
    MSG message{timer.window, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.callback), now, CursorPosition()};
    if (!MatchesFilter(message, filter, first, last)) continue;
    if (remove) {
      // Counting restarts from now, so missed periods collapse into one message: elapse 10, last
      // fired at 100, now 135 gives one message and the next is due at 145.
      timer.lastFired = now;
      timer.idleArmed = false;
      // A due timer goes to the back so that every due timer gets its turn.
      TimerRecord moved = timer;
      // The erase invalidates `timer` and the loop's iterators, which is why the record was copied
      // first and the function returns without going on with the loop.
      std::erase_if(queue.timers, [&](const TimerRecord& t) { return t.window == moved.window && t.id == moved.id; });
      queue.timers.push_back(moved);
    }
    return message;
  }
  return std::nullopt;
}

// Sets the flag on every timer, but IsDue looks at it only for elapse 0. Such a timer fires once
// per arming and so cannot keep a message loop busy without end.
void ArmIdleTimers(ThreadQueue& queue) {
  std::lock_guard lock(queue.mutex);
  for (TimerRecord& timer : queue.timers) timer.idleArmed = true;
}

// Milliseconds to wait, between 1 and 100. A timer of 250 ms that last fired 200 ms ago gives 50;
// one already due gives 1.
DWORD TimeToNextTimer(ThreadQueue& queue) {
  // Without timers the wait is bounded anyway: a test moving the tick count
  // wakes every queue, but a real clock needs no wake-up to pass.
  DWORD wait = 100;
  const DWORD now = GetTickCount();
  std::lock_guard lock(queue.mutex);
  for (const TimerRecord& timer : queue.timers) {
    if (timer.elapse == 0) return 1;
    const DWORD elapsed = now - timer.lastFired;
    wait = std::min(wait, elapsed >= timer.elapse ? 0u : timer.elapse - elapsed);
  }
  return std::max<DWORD>(wait, 1);
}

// The owner is looked up in the window table, so timers are dropped only for windows still listed
// there; call it before they leave the table.
void KillTimersOf(const std::vector<HWND>& destroyed) {
  for (const HWND window : destroyed) {
    const DWORD owner = OwnerThreadOf(window);
    if (owner == 0) continue;
    const auto queue = QueueOf(owner);
    std::lock_guard lock(queue->mutex);
    std::erase_if(queue->timers, [&](const TimerRecord& timer) { return timer.window == window; });
  }
}

// Window, identifier and callback must all match a live record, so a timer killed or given another
// callback since its message was made is answered with false.
bool IsTimerCallbackOf(DWORD threadId, HWND window, UINT_PTR id, TIMERPROC callback) {
  const auto queue = QueueOf(threadId);
  std::lock_guard lock(queue->mutex);
  return std::any_of(queue->timers.begin(), queue->timers.end(), [&](const TimerRecord& timer) {
    return timer.window == window && timer.id == id && timer.callback == callback;
  });
}

}  // namespace winsim::detail

extern "C" UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback) {
  std::shared_ptr<winsim::detail::ThreadQueue> queue;
  if (window != nullptr) {
    const DWORD owner = winsim::detail::OwnerThreadOrNotAWindow(window, "SetTimer");
    if (owner == 0) return 0;
    if (owner != GetCurrentThreadId()) {
      Log().warn("SetTimer: the window belongs to another thread");
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  queue = CurrentQueue();
  std::lock_guard lock(queue->mutex);
  if (window == nullptr) {
    // Without a window the system chooses the identifier, unless an
    // existing timer of this thread is named.
    const bool existing = id != 0 && std::any_of(queue->timers.begin(), queue->timers.end(), [&](const TimerRecord& t) {
                            return t.window == nullptr && t.id == id;
                          });
    // A nonzero identifier that matches no windowless timer of this thread is replaced too; the
    // caller must use the returned one.
    if (!existing) id = g_nextTimerId++;
  }
  // The period starts now, also when an existing timer is replaced. The set flag makes a timer
  // with elapse 0 due at once.
  TimerRecord record{window, id, elapse, callback, GetTickCount(), true};
  const auto found = std::find_if(queue->timers.begin(), queue->timers.end(),
                                  [&](const TimerRecord& t) { return t.window == window && t.id == id; });
  if (found != queue->timers.end()) {
    *found = record;
  } else {
    queue->timers.push_back(record);
  }
  queue->changed.notify_all();
  // Zero would read as failure, so a window's timer with identifier 0 reports 1, while the record
  // keeps 0 and KillTimer must be given 0.
  return window == nullptr ? id : (id != 0 ? id : 1);
}

// Works on the queue of the window's owner, so unlike SetTimer it accepts a window of another
// thread. Without a window it looks only at the calling thread's timers.
extern "C" BOOL KillTimer(HWND window, UINT_PTR id) {
  const DWORD owner =
      window != nullptr ? winsim::detail::OwnerThreadOrNotAWindow(window, "KillTimer") : GetCurrentThreadId();
  if (owner == 0) return FALSE;
  const auto queue = winsim::detail::QueueOf(owner);
  std::lock_guard lock(queue->mutex);
  const auto removed =
      std::erase_if(queue->timers, [&](const TimerRecord& t) { return t.window == window && t.id == id; });
  if (removed == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
