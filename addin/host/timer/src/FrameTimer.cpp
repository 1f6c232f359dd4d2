// The frame timer's procedure and the add-in's timer updater.
#include "host/timer/FrameTimer.h"

#include <exception>

#include "foundation/logging/Log.h"
#include "seal/controller/SealOperationController.h"

void FrameTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  // The host's message loop called us: whatever fails in a frame stays in
  // that frame, the next timer message steps again.
  try {
    GetAppEnvironment().Tick();
  } catch (const std::exception& error) {
    WL_LOG(Error, "frame step failed: %s", error.what());
  } catch (...) {
    WL_LOG(Error, "frame step failed");
  }
}

void CAppTimerUpdater_Kevrin::Tick(float frameSeconds) {
  CAppTimerUpdater::Tick(frameSeconds);
  GetThreadSealController().OnTimerTick();
}
