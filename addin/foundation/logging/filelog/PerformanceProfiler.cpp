/*
 * Times named steps and logs both ends of each. Start and Stop meet in a map keyed by name: Start
 * marks the timer running, and Stop logs the elapsed seconds only if it finds that mark.
 */
#include "foundation/logging/PerformanceProfiler.h"

#include <foundation/ThreadInstanceRegistry.h>

#include "foundation/logging/Log.h"

WL_LOG_SOURCE("PerformanceProfiler")

namespace {
constexpr std::int32_t kStartLine = 84;
constexpr std::int32_t kStopLine = 93;
}  // namespace

void PerformanceProfiler::Start(std::string name) {
  Timer& timer = timers_[name];
  timer.elapsed = 0.0f;
  timer.state = kRunning;
  timer.stopwatch.Start();
  WL_LOG_AT(Info, kStartLine, "Profiler Start - Name: [%s]", name.c_str());
}

void PerformanceProfiler::Stop(std::string name) {
  Timer& timer = timers_[name];
  // A name never started was just added as idle by the lookup above, so it ends here too, as does
  // a second Stop.
  if (timer.state == kIdle) return;
  timer.state = kIdle;
  timer.stopwatch.Stop();
  timer.elapsed += static_cast<float>(timer.stopwatch.GetElapsedSeconds());
  WL_LOG_AT(Info, kStopLine, "Profiler Stop - Name: [%s], TimeElapsed: [%f]", name.c_str(),
            static_cast<double>(timer.elapsed));
}

const PerformanceProfiler::Timer* PerformanceProfiler::FindTimer(const std::string& name) const {
  const auto found = timers_.find(name);
  return found == timers_.end() ? nullptr : &found->second;
}

PerformanceProfiler& GetPerformanceProfiler() { return GetThreadInstanceOf<PerformanceProfiler>(); }
