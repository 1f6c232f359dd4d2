#include "foundation/timing/TimingProcessManager.h"

#include <exception>
#include <utility>

#include "foundation/ThreadInstanceRegistry.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/logging/Log.h"

namespace {

void LogFailedTask(std::int32_t id, const char* reason) {
  WL_LOG(Error, "timing event %d threw and was dropped: %s", id, reason);
}

}  // namespace

std::int32_t CTimingProcessManagerImpl::AddTimingEvent(std::function<void()> task, float delaySeconds) {
  if (delaySeconds <= 0.0f) {
    task();
    return 0;
  }
  auto* event = new TimingEvent;
  event->task = std::move(task);
  event->dueTime = static_cast<float>(GetAppEnvironment().GetClockSeconds()) + delaySeconds;
  event->id = nextId_;
  events_.Add(event);
  ++nextId_;
  return event->id;
}

void CTimingProcessManagerImpl::TickTimingEvents(float /*frameSeconds*/) {
  events_.CommitPending();
  const double now = GetAppEnvironment().GetClockSeconds();
  // The snapshot is in address order, which says nothing about due time.
  for (const auto& [event, state] : events_.Snapshot()) {
    // The live state is checked before the event is touched: a task that
    // pumps messages (a modal dialog) can tick again inside this walk, and
    // that inner tick may already have run and destroyed an event of this
    // snapshot.
    if (state != async_item_state::kActive || events_.GetState(event) != async_item_state::kActive) continue;
    if (event->dueTime > now) continue;
    events_.BeginUse(event);
    // This runs inside the host's timer callback: nothing a task throws may
    // leave it, and a failed event must not stay behind in use forever.
    try {
      std::function<void()> task = event->task;
      task();
    } catch (const std::exception& error) {
      LogFailedTask(event->id, error.what());
    } catch (...) {
      LogFailedTask(event->id, "unknown exception");
    }
    events_.EndUse(event, false);
    events_.MarkRemoved(event);
  }
  events_.Purge();
}

CTimingProcessManagerImpl& GetThreadTimingManager() { return GetThreadInstanceOf<CTimingProcessManagerImpl>(); }
