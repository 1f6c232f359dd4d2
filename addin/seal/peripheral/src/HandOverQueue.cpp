/*
 * Passes device changes between threads through a deque, a stop flag and an event handle, all
 * guarded by one mutex.
 */
#include "HandOverQueue.h"

void HandOverQueue::SetEvent(HANDLE event) {
  std::lock_guard lock(mutex_);
  event_ = event;
}

void HandOverQueue::Push(const DeviceChangeRecord& change) {
  std::lock_guard lock(mutex_);
  if (stopped_) return;
  changes_.push_back(change);
  if (event_ != nullptr) ::SetEvent(event_);
}

bool HandOverQueue::WaitNext(DeviceChangeRecord& change) {
  for (;;) {
    HANDLE event = nullptr;
    {
      std::lock_guard lock(mutex_);
      // Tested before the queue, so changes still queued at the stop are not delivered.
      if (stopped_) return false;
      if (!changes_.empty()) {
        change = changes_.front();
        changes_.pop_front();
        return true;
      }
      // The handle is copied so that the wait runs without the lock; otherwise Push and Stop would
      // block.
      event = event_;
      if (event != nullptr) ResetEvent(event);
    }
    // Without an event (closed, or never made) the queue is looked at again
    // after a short pause instead.
    if (event == nullptr || WaitForSingleObject(event, INFINITE) != WAIT_OBJECT_0) Sleep(10);
  }
}

void HandOverQueue::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  if (event_ != nullptr) ::SetEvent(event_);
}
