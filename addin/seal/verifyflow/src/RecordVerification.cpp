#include "RecordVerification.h"

#include <comdef.h>
#include <windows.h>

#include <foundation/logging/Log.h>
#include <foundation/text/StringUtility.h>
#include <seal/controller/SealOperationController.h>
#include <seal/record/SealInfo.h>
#include <seal/store/SealInfoStore.h>

#include "seal/verifyflow/SealDocumentDigest.h"

WL_LOG_SOURCE("CSealOperationController")

namespace verifyflow {

namespace {

bool Invalid(SES_ESealInfo& record, std::int32_t& changed) {
  changed = 1;
  record.IsSealValid = false;
  return false;
}

bool VerifyCurrentForm(CSealOperationController& controller, CDocumentDigestSession& digests, SES_ESealInfo2& record,
                       std::int32_t& changed) {
  const bool before = record.IsSealValid;
  if (GetThreadSealInfoStore().IsSheetGone(record)) {
    // Its digest names a sheet that no longer exists: the workbook changed.
    WL_LOG(Info, "VerifySealInfo2 - the sheet of %s is gone", record.DataId.c_str());
    Invalid(record, changed);
  } else {
    try {
      controller.VerifySealInfo2(record, digests.Digest(record), changed);
    } catch (const _com_error& error) {
      WL_LOG(Error, "VerifySealInfo2 - the host failed while digesting %s: 0x%08X", record.DataId.c_str(),
             static_cast<unsigned>(error.Error()));
      Invalid(record, changed);
    }
  }
  if (record.IsSealValid != before) {
    try {
      controller.RedrawSealPicture(record);
    } catch (const _com_error& error) {
      // The verdict stands; only the picture keeps its former look.
      WL_LOG(Error, "RedrawSealPicture - the host failed for %s: 0x%08X", record.DataId.c_str(),
             static_cast<unsigned>(error.Error()));
    }
    // The seal's pictures are new shapes now (or half so after an error).
    digests.ForgetShapes();
  }
  return record.IsSealValid;
}

bool VerifyLegacyForm(CSealOperationController& controller, SES_ESealInfo1& record, std::int32_t& changed) {
  try {
    return controller.VerifySealInfo1(record, controller.ComputeLegacyDigest(record), changed);
  } catch (const _com_error& error) {
    WL_LOG(Error, "VerifySealInfo1 - the host failed while digesting %s: 0x%08X", record.DataId.c_str(),
           static_cast<unsigned>(error.Error()));
    return Invalid(record, changed);
  }
}

}  // namespace

bool VerifyRecord(CSealOperationController& controller, CDocumentDigestSession& digests, SES_ESealInfo& record,
                  std::int32_t& changed) {
  if (auto* legacy = dynamic_cast<SES_ESealInfo1*>(&record)) return VerifyLegacyForm(controller, *legacy, changed);
  if (auto* current = dynamic_cast<SES_ESealInfo2*>(&record)) return VerifyCurrentForm(controller, digests, *current, changed);
  return Invalid(record, changed);
}

std::string AnsiText(std::u16string_view text) { return GetStringUtility().WideToMultiByte(CP_ACP, text); }

}  // namespace verifyflow
