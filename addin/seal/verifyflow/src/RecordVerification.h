// One seal's verification by the form of its record, shared by the batch
// and the single verification.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CDocumentDigestSession;
class CSealOperationController;
class SES_ESealInfo;

namespace verifyflow {

// Verifies the record, sets its IsSealValid and answers it; `changed` is 1
// for an invalid seal. A current-form record whose validity changed has its
// picture drawn again. A seal whose worksheet was renamed or deleted, and a
// seal whose digest the host could not give, is invalid. The digests come
// from the session of the verification.
bool VerifyRecord(CSealOperationController& controller, CDocumentDigestSession& digests, SES_ESealInfo& record,
                  std::int32_t& changed);

// A fixed message text of the add-in in the ANSI code page the dialog
// library takes.
std::string AnsiText(std::u16string_view text);

}  // namespace verifyflow
