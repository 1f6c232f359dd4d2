// The application environment of a UI thread: the frame clock that the host's
// 0 ms window timer drives, the chain of per-frame services, and the facts
// about the add-in's surroundings that many places need (module folder, cache
// folder, screen size).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Stopwatch.h"

// The per-frame services of the calling thread: the plain updater runs the
// chain registered with RegisterFrameService (FrameServices.h). The add-in
// object installs a subclass that also steps the seal-operation controller.
class CAppTimerUpdater {
 public:
  virtual ~CAppTimerUpdater() = default;
  // frameSeconds: the duration of the last timer interval.
  virtual void Tick(float frameSeconds);
};

// Width and height of the primary screen in pixels.
struct ScreenSizeF {
  float width = 0.0f;
  float height = 0.0f;
};

class CAppEnvironment {
 public:
  CAppEnvironment();
  ~CAppEnvironment();
  CAppEnvironment(const CAppEnvironment&) = delete;
  CAppEnvironment& operator=(const CAppEnvironment&) = delete;

  // The add-in module's state pointer, given once the host has started it.
  void SetModuleState(void* moduleState) { moduleState_ = moduleState; }
  void* GetModuleState() const { return moduleState_; }

  // Takes ownership; the previous updater is deleted. Null stops the services.
  void SetUpdater(CAppTimerUpdater* updater);
  CAppTimerUpdater* GetUpdater() const { return updater_.get(); }

  // One callback of the frame timer: gathers the time since the previous
  // callback and runs the updater at most once per frame interval.
  void Tick();

  // frames x the single-precision frame interval, in seconds.
  double FramesToSeconds(std::int32_t frames) const;

  // Seconds since this environment was made; also kept as the time since start.
  double GetClockSeconds();
  double GetTimeSinceStart() const { return timeSinceStart_; }

  // The folder of the module registered for the add-in's class, ending in a
  // backslash; a lone backslash when the class is not registered.
  std::u16string GetModulePathFromClsid() const;
  std::u16string GetModuleFolder() const;

  // "<temp>WL_ESeal\Caches\", made when missing.
  std::u16string GetCacheFolder() const;
  // Removes the cache folder when it is empty.
  void ClearCacheFolder() const;

  ScreenSizeF GetScreenSize() const;

 private:
  void* moduleState_ = nullptr;
  float frameInterval_ = 1.0f / 60.0f;
  float accumulatedTime_ = 0.0f;
  double timeSinceStart_ = 0.0;
  std::unique_ptr<CAppTimerUpdater> updater_;
  CStopwatch frameStopwatch_;
  CStopwatch startStopwatch_;
};

// The calling thread's environment, made on first use and never destroyed.
CAppEnvironment& GetAppEnvironment();
