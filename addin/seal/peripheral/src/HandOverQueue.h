// The hand-over between the window thread and the watcher thread. Every
// change is queued and taken in order, so two changes close together both
// arrive; the named event "DEVICE_CHANGE_NOTIFY" still tells that something
// waits, set by each push and reset, under the queue's lock, only once the
// queue is empty, so no signal is lost to the reset.
#pragma once

#include <windows.h>

#include <deque>
#include <mutex>

#include "common/records/DeviceChangeRecord.h"

class HandOverQueue {
 public:
  void SetEvent(HANDLE event);
  // Queues the change unless the queue is stopped.
  void Push(const DeviceChangeRecord& change);
  // The next change, waiting as long as needed; false once stopped.
  bool WaitNext(DeviceChangeRecord& change);
  // No more pushes; a waiting WaitNext returns false.
  void Stop();

 private:
  std::mutex mutex_;
  HANDLE event_ = nullptr;
  std::deque<DeviceChangeRecord> changes_;
  bool stopped_ = false;
};
