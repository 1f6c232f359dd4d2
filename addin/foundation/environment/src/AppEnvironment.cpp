#include "foundation/environment/AppEnvironment.h"

#include "foundation/ThreadInstanceRegistry.h"

CAppEnvironment::CAppEnvironment() : updater_(std::make_unique<CAppTimerUpdater>()) { startStopwatch_.Start(); }

CAppEnvironment::~CAppEnvironment() { startStopwatch_.Stop(); }

void CAppEnvironment::SetUpdater(CAppTimerUpdater* updater) { updater_.reset(updater); }

void CAppEnvironment::Tick() {
  frameStopwatch_.Stop();
  // The frame stopwatch starts out at zero, so the very first callback
  // measures from the counter's origin and always makes a frame step.
  const double delta = frameStopwatch_.GetElapsedSeconds();
  accumulatedTime_ += static_cast<float>(delta);
  if (accumulatedTime_ >= frameInterval_) {
    accumulatedTime_ = 0.0f;
    startStopwatch_.Stop();
    timeSinceStart_ = startStopwatch_.GetElapsedSeconds();
    // The services get the last timer interval, not the gathered time.
    if (updater_) updater_->Tick(static_cast<float>(delta));
  }
  frameStopwatch_.Start();
}

double CAppEnvironment::FramesToSeconds(std::int32_t frames) const {
  return static_cast<double>(frames) * static_cast<double>(frameInterval_);
}

double CAppEnvironment::GetClockSeconds() {
  startStopwatch_.Stop();
  timeSinceStart_ = startStopwatch_.GetElapsedSeconds();
  return timeSinceStart_;
}

std::u16string CAppEnvironment::GetModuleFolder() const { return GetModulePathFromClsid(); }

CAppEnvironment& GetAppEnvironment() { return GetThreadInstanceOf<CAppEnvironment>(); }
