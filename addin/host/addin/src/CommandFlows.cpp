// The hand-overs to the seal flows. Until the stamping and verification
// flows are part of the module, the commands reach what the controller
// offers now and say in the log what they could not start.
#include "CommandFlows.h"

#include "foundation/logging/Log.h"
#include "seal/controller/SealOperationController.h"

WL_LOG_SOURCE("CSealAddin")

void CancelPendingSealOperation() {
  CSealOperationController& controller = GetThreadSealController();
  if (controller.IsOperationArmed()) controller.ResetOperation();
}

void VerifyAllDocumentSeals(HWND) { WL_LOG(Warning, "batch verification is not available in this build"); }

void StartSealFlow(std::int32_t mode) { WL_LOG(Warning, "stamping (mode %d) is not available in this build", mode); }
