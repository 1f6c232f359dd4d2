// What the verification dialogs show of a seal: a SealDialogInfo filled from
// the seal's record. The single dialog shows a few members, the batch list
// all the seal data; the result is 0 for a valid seal, 1 otherwise.
#pragma once

#include <string>

#include <common/records/SealDialogInfo.h>

class SES_ESealInfo;

enum class VerificationDialog { kSingle, kBatch };

// Legacy records give the members their base form holds (and their own seal
// name and code in the batch list); the rest stays empty.
SealDialogInfo MakeVerificationEntry(const SES_ESealInfo& record, VerificationDialog dialog, bool valid);

// A seal whose picture is on the document without its record (the record's
// key, "WLSD&<code>_<order>"): invalid, with the code and order its name
// gives and nothing else, since nothing else is known of it.
SealDialogInfo MakeMissingRecordEntry(const std::string& recordKey);
