// The add-in's per-frame services, handed to the application environment.
// The plain timer updater steps them from the environment's construction on,
// before any host object exists, so they are handed over while the module
// loads; the library is an object library so that this file always reaches
// the module that links it.
#include "foundation/environment/FrameServices.h"
#include "foundation/timing/TimingProcessManager.h"
#include "ui/input/InputManager.h"
#include "ui/pages/UIPageManager.h"

namespace {

void UpdatePages(float frameSeconds) { GetThreadPageRegistry()->Update(frameSeconds); }

void TickPointerInput(float frameSeconds) { GetThreadInputManager()->Tick(frameSeconds); }

void RunDueTimingEvents(float frameSeconds) { GetThreadTimingManager().TickTimingEvents(frameSeconds); }

// The UI toolkit's services first, in this order: the page registry's Update,
// then the pointer-input manager's Tick; timing events run last, after the
// pages and the input have had their step.
const bool g_frameServicesHandedOver = [] {
  RegisterFrameService(UpdatePages);
  RegisterFrameService(TickPointerInput);
  RegisterFrameService(RunDueTimingEvents);
  return true;
}();

}  // namespace
