#include "host/AppEnvironment.h"

#include "foundation/timing/TimingProcessManager.h"
#include "ui/input/InputManager.h"
#include "ui/pages/UIPageManager.h"

void CAppTimerUpdater::Tick(float frameSeconds) {
  // The UI toolkit's services step here first, in this order: the page
  // registry's Update, then the pointer-input manager's Tick, both with
  // frameSeconds.
  GetThreadPageRegistry()->Update(frameSeconds);
  GetThreadInputManager()->Tick(frameSeconds);

  // Timing events run last, after the pages and the input have had their step.
  GetThreadTimingManager().TickTimingEvents(frameSeconds);
}
