#include "foundation/environment/AppEnvironment.h"
#include "foundation/environment/FrameServices.h"

void CAppTimerUpdater::Tick(float frameSeconds) {
  // The services step in the order their owners handed them over; the host
  // gives the page registry, the pointer input and the timing events in that
  // order, each with frameSeconds.
  for (const FrameService service : GetFrameServices()) service(frameSeconds);
}
