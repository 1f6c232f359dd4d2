// The controller's frame step: periodic refresh of the host's window
// handles, the armed seal context menu, the scheduled reload of the seals.
#include "seal/controller/SealOperationController.h"

void CSealOperationController::SetRefreshTimer(bool enabled, bool fast) {
  refreshEnabled = enabled;
  refreshPeriod = (fast ? 2.0f : 5.0f) / 60.0f;
}

void CSealOperationController::OnTimerTick() {}

bool CSealOperationController::ScheduleRefresh(float) { return false; }

bool CSealOperationController::RefreshSeals() { return false; }
