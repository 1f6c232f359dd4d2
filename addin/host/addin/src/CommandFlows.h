// Where the commands hand over to the seal flows: cancelling a pending
// placement, verifying every seal, starting a stamp. One file holds the
// hand-overs, so the commands read the same whichever flows are built in.
#pragma once

#include <cstdint>

#include "win32/types.h"

// Ends a pending placement without stamping; nothing when none is pending.
void CancelPendingSealOperation();
// The batch verification of the active document's seals.
void VerifyAllDocumentSeals(HWND parent);
// Starts a stamp of the given mode (1 single, 2 cross-page, 3 QR code);
// hostWindow becomes the window the set-up ran under.
void StartSealFlow(std::int32_t mode, HWND& hostWindow);
