// One click's stamp in a Word-like host: the SMS check of an online seal,
// the picture, then the record; what was placed goes again when anything
// fails.
#include <foundation/bridge/MVUILayer.h>
#include <host/adapter/OfficeDocAdapter.h>
#include <seal/record/SealInfo.h>
#include <seal/store/SealInfoStore.h>
#include <ui/progress/ProgressWindow.h>

#include "seal/controller/SealOperationController.h"

namespace {

// The device context of the screen, released on every path.
class ScreenContext {
 public:
  ScreenContext() : dc_(GetDC(nullptr)) {}
  ScreenContext(const ScreenContext&) = delete;
  ScreenContext& operator=(const ScreenContext&) = delete;
  ~ScreenContext() {
    if (dc_ != nullptr) ReleaseDC(nullptr, dc_);
  }
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

}  // namespace

bool CSealOperationController::StampSeal(float x, float y) {
  COfficeDocAdapter& document = GetThreadDocContext();
  auto* record = dynamic_cast<SES_ESealInfo2*>(GetThreadSealInfoStore().GetCurrentSealInfo());
  if (record == nullptr) return false;
  const HWND hostWindow = document.GetHostWindow();
  const HWND documentWindow = document.GetDocumentWindow();

  ShowProgressWindow(hostWindow, std::string());
  POINT point{static_cast<LONG>(x), static_cast<LONG>(y)};
  ClientToScreen(documentWindow, &point);
  SetProgressWindowText(u"正在签章，请勿操作文档！");
  document.ExitFormsDesignMode();

  if (record->OnlineMode == 1 && GetUILayer().SmsSignVerUILayer(documentWindow) != 0) return false;
  MarkStampReachedDocument();

  // The placement subclassing ends here: the rest is the stamp's own work.
  if (savedWindowProc != nullptr)
    SetWindowLongPtrW(documentWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(savedWindowProc));
  SetFocus(hostWindow);

  SetProgressWindowPercent(0.1f);
  SetSealTypeEx(*record);
  SetProgressWindowPercent(0.3f);
  ScreenContext dc;
  SetProgressWindowPercent(0.4f);

  bool stamped = false;
  const auto sx = static_cast<float>(point.x);
  const auto sy = static_cast<float>(point.y);
  if (mode == SealMode_SingleSeal || mode == SealMode_QRCodeSeal) {
    const std::int32_t page = document.GetPageIndexAtPoint(point.x, point.y);
    SelectPieceImage(0);
    if (PlaceSealPictures(dc.Get(), sx, sy, -1, page, false, nullptr, nullptr, nullptr))
      stamped = WriteSealShape(hostWindow, *record, -1).Get() != nullptr;
  } else if (mode == SealMode_PagingSeal && StampPagingSeal(dc.Get(), sx, sy, 0.9f)) {
    // The pieces let one message through per page: the record is looked up
    // again rather than trusted across them.
    record = dynamic_cast<SES_ESealInfo2*>(GetThreadSealInfoStore().GetCurrentSealInfo());
    stamped = record != nullptr && WriteSealShape(hostWindow, *record, 0).Get() != nullptr;
  }
  if (!stamped) RollBackPlacedShapes();

  if (stamped) {
    SetProgressWindowPercent(0.9f);
  } else {
    CloseProgressWindow();
  }
  return stamped;
}
