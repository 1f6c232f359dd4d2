// A click of the placement: where it fell, and the stamp it starts.
#include <foundation/bridge/MVUILayer.h>
#include <foundation/logging/Log.h>
#include <foundation/prompts/PromptMessenger.h>
#include <host/adapter/OfficeDocAdapter.h>
#include <seal/record/SealInfo.h>
#include <seal/store/SealInfoStore.h>
#include <ui/pages/UIPageManager.h>
#include <ui/progress/ProgressWindow.h>

#include "seal/controller/SealOperationController.h"

void CSealOperationController::TrackPlacementPoint(float x, float y) {
  COfficeDocAdapter& document = GetThreadDocContext();
  const bool updating = document.SetScreenUpdating(false);
  POINT point{static_cast<LONG>(x), static_cast<LONG>(y)};
  ClientToScreen(document.GetDocumentWindow(), &point);
  cursorPage = document.GetPageIndexAtPoint(point.x, point.y);
  const COfficeDocAdapter::ScreenRect page = document.GetPageScreenRect(cursorPage);
  targetPageRect = RectF(static_cast<float>(page.left), static_cast<float>(page.top), static_cast<float>(page.width),
                         static_cast<float>(page.height));
  document.SetScreenUpdating(updating);
}

namespace {

// After the stamp of either host family: a stamped record enters the store,
// a failed one leaves the progress at 0; the pieces go either way.
bool SettleStamp(CSealOperationController& controller, bool stamped) {
  CSealInfoStore& store = GetThreadSealInfoStore();
  if (stamped) {
    store.AddCurrentSealInfo();
    store.ReleaseCurrentSealInfo();
  } else {
    SetProgressWindowPercent(0.0f);
  }
  controller.ClearPieceImages();
  return stamped;
}

}  // namespace

bool CSealOperationController::CheckPagingStartPage(float screenX, float screenY) {
  if (mode != SealMode_PagingSeal) return true;
  COfficeDocAdapter& document = GetThreadDocContext();
  if (document.GetPageIndexAtPoint(static_cast<std::int32_t>(screenX), static_cast<std::int32_t>(screenY)) == 1)
    return true;
  ShowPromptText(u"请前往第一页加盖骑缝章");
  return false;
}

bool CSealOperationController::StampAtPoint(float x, float y) {
  COfficeDocAdapter& document = GetThreadDocContext();
  EnableWindow(document.GetDocumentWindow(), FALSE);
  document.SetScreenUpdating(false);
  if (mode == SealMode_SingleSeal || mode == SealMode_QRCodeSeal) PrepareSealPicture();
  const bool stamped = StampSeal(x, y);
  return SettleStamp(*this, stamped);
}

bool CSealOperationController::StampAtPointSheet(float x, float y) {
  COfficeDocAdapter& document = GetThreadDocContext();
  CUIPageManagerImpl* pages = GetThreadPageRegistry();
  document.SetSealCursor(pages != nullptr ? pages->GetNormalCursor() : LoadCursorW(nullptr, IDC_ARROW));
  const SES_ESealInfo* current = GetThreadSealInfoStore().GetCurrentSealInfo();
  const auto* record = dynamic_cast<const SES_ESealInfo2*>(current);
  if (record != nullptr && record->OnlineMode == 1 &&
      GetUILayer().SmsSignVerUILayer(document.GetDocumentWindow()) != 0)
    return false;
  EnableWindow(document.GetDocumentWindow(), FALSE);
  document.SetScreenUpdating(false);
  if (mode == SealMode_SingleSeal || mode == SealMode_QRCodeSeal) PrepareSealPicture();
  const bool stamped = StampSealSheet(x, y);
  document.SetScreenUpdating(true);
  RestoreDocumentWindow();
  return SettleStamp(*this, stamped);
}
