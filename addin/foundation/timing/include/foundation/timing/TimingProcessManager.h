// Deferred work on the UI thread: a task runs once, a given number of seconds
// later, on a frame tick of the thread that asked for it.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/timing/AsyncContainer.h"

class CTimingProcessManagerImpl {
 public:
  struct TimingEvent {
    std::int32_t id = 0;
    std::function<void()> task;
    float dueTime = -1.0f;  // seconds on the application clock
  };

  CTimingProcessManagerImpl() = default;
  CTimingProcessManagerImpl(const CTimingProcessManagerImpl&) = delete;
  CTimingProcessManagerImpl& operator=(const CTimingProcessManagerImpl&) = delete;

  // A delay of 0 or less runs the task before returning and answers 0;
  // otherwise the event's id (1, 2, ...). The event is due at the next tick
  // after the application clock passes now + delay.
  std::int32_t AddTimingEvent(std::function<void()> task, float delaySeconds);

  // Runs every committed event that is due, each exactly once. An event added
  // during the tick waits for the next one. A task that throws is logged and
  // dropped; the tick goes on with the other events.
  void TickTimingEvents(float frameSeconds);

  const CAsyncContainer<TimingEvent, 1>& Events() const { return events_; }

 private:
  std::int32_t nextId_ = 1;
  CAsyncContainer<TimingEvent, 1> events_;
};

// The calling thread's manager, made on first use and never destroyed.
CTimingProcessManagerImpl& GetThreadTimingManager();
