// The add-in's frame timer: the 0 ms window timer's procedure, which steps
// the calling thread's application environment, and the timer updater the
// add-in installs when it connects, which also steps the seal-operation
// controller each frame.
#pragma once

#include "foundation/environment/AppEnvironment.h"
#include "win32/message.h"

// The add-in's timer procedure (the add-in object's own forwards here):
// one CAppEnvironment::Tick of the calling thread. Nothing lets an
// exception out to the host's message loop.
void FrameTimerProc(HWND window, UINT message, UINT_PTR id, DWORD tickCount);

// The plain updater's services, then the controller's frame step.
class CAppTimerUpdater_Kevrin : public CAppTimerUpdater {
 public:
  void Tick(float frameSeconds) override;
};
