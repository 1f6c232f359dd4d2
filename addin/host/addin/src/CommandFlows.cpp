// The hand-overs to the seal flows of the seal floor.
#include "CommandFlows.h"

#include "seal/controller/SealOperationController.h"
#include "seal/start/SealOperationStart.h"

void CancelPendingSealOperation() { GetThreadSealController().CancelOperation(); }

void VerifyAllDocumentSeals(HWND parent) { GetThreadSealController().VerifyAllSeals(parent); }

void StartSealFlow(std::int32_t mode, HWND& hostWindow) { ::StartSealOperation(mode, hostWindow); }
