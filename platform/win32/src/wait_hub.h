// Every waitable object's signalled state sits under one mutex, and every
// change wakes the waiters, which then re-check their own objects. Simple and
// correct for the handful of objects a process waits on, and it lets
// WaitForMultipleObjects take several objects atomically.
#pragma once

#include <condition_variable>
#include <mutex>

namespace winsim::detail {

struct WaitHub {
  std::mutex mutex;
  std::condition_variable changed;
};

WaitHub& Hub();

}  // namespace winsim::detail
