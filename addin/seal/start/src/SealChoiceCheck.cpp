// What the seal dialog hands over is checked before the seal becomes the
// cursor: a seal that cannot be named or does not fit the page would fail
// only after the document had been changed.
#include <cmath>
#include <cstdio>

#include <common/records/SealDialogInfo.h>
#include <foundation/logging/Log.h>
#include <foundation/prompts/PromptMessenger.h>
#include <host/adapter/OfficeDocAdapter.h>
#include <seal/names/SealObjectName.h>
#include <seal/store/SealInfoStore.h>

#include "seal/start/SealOperationStart.h"

namespace {

constexpr double kPointsPerMillimetre = 72.0 / 25.4;
// The largest part number a piece name carries.
constexpr std::int32_t kLastPart = 999;

// The page of the active Word-like document, points; nothing in spreadsheet
// hosts (a sheet has no page to fit) and on a host error.
bool PageSize(COfficeDocAdapter& document, double& width, double& height) {
  if (!document.IsWordLike()) return false;
  try {
    const auto setup = document.GetWordApplication()->GetActiveDocument()->GetPageSetup();
    width = setup->GetPageWidth();
    height = setup->GetPageHeight();
    return width > 0 && height > 0;
  } catch (const _com_error&) {
    return false;
  }
}

bool SizeFits(const SealDialogInfo& choice) {
  const double width = choice.SealPicWidthMM;
  const double height = choice.SealPicHeightMM;
  // Whole millimetres are what the record keeps: below 1 mm nothing is left.
  if (!(std::trunc(width) >= 1.0) || !(std::trunc(height) >= 1.0)) return false;
  COfficeDocAdapter& document = GetThreadDocContext();
  double pageWidth = 0;
  double pageHeight = 0;
  if (!PageSize(document, pageWidth, pageHeight)) return true;
  return width * kPointsPerMillimetre <= pageWidth && height * kPointsPerMillimetre <= pageHeight;
}

bool CodeFits(const SealDialogInfo& choice) {
  const std::string& code = choice.SealCode;
  // The name parser ends the code at the first "_" after the "&".
  if (code.empty() || code.find_first_of("&_") != std::string::npos) return false;
  const std::int32_t order = GetThreadSealInfoStore().NextSealOrder();
  return !FormatSealObjectName(kSealPictureTag, code, order, kLastPart).empty();
}

}  // namespace

bool CheckSealChoice(const SealDialogInfo& choice) {
  if (!SizeFits(choice)) {
    WL_LOG(Error, "SetupEleSeal: seal size %g x %g mm refused", choice.SealPicWidthMM, choice.SealPicHeightMM);
    ShowPromptText(u"印章尺寸无效，无法签章！");
    return false;
  }
  if (!CodeFits(choice)) {
    WL_LOG(Error, "SetupEleSeal: seal code refused");
    ShowPromptText(u"印章编码无效，无法签章！");
    return false;
  }
  return true;
}
