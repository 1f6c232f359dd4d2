// Fills a new seal record from the seal chosen in the dialog library, the
// host's identity texts and the settings. The stamping flow sets DataId,
// the seal time, the digests, the placement, the shapes texts, the piece
// ratios, the signature and the time stamp later.
#pragma once

#include <common/records/SealDialogInfo.h>

#include "seal/record/SealInfo.h"

// The version every new record is written with.
inline constexpr char kCurrentAddinVersion[] = "8.1.1.6";

// Always true.
bool WriteSealInfo(const SealDialogInfo& chosenSeal, SES_ESealInfo2& record);
