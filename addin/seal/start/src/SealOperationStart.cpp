// The start of a seal operation: the view is prepared, the document checked
// and unlocked, the user logs in and chooses the seal, the record is built,
// the seal becomes the cursor and the placement is armed. Whatever stops the
// set-up puts the document and the controller back as they were.
#include <memory>
#include <vector>

#include <atlimage/CImage.h>
#include <common/records/Records.h>
#include <foundation/bridge/MVUILayer.h>
#include <foundation/codec/Base64.h>
#include <foundation/codec/Units.h>
#include <foundation/logging/PerformanceProfiler.h>
#include <foundation/prompts/PromptMessenger.h>
#include <foundation/settings/SealConfig.h>
#include <foundation/text/StringUtility.h>
#include <host/adapter/OfficeDocAdapter.h>
#include <seal/image/SealImageGenerator.h>
#include <seal/store/SealInfoStore.h>
#include <seal/store/WriteSealInfo.h>
#include <ui/image/WLImageUtility.h>

#include "seal/controller/SealOperationController.h"
#include "seal/stamp/PagingSealCut.h"
#include "seal/start/SealOperationStart.h"

namespace {

constexpr long kPrintLayout = 3;
constexpr COLORREF kWhite = 0xFFFFFF;

void Trace(const char* text) { GetPerformanceProfiler().Start(text); }

// The decoded seal picture; null when the text does not decode to one.
std::unique_ptr<CImage> DecodeSealPicture(const std::string& base64) {
  Trace("SetupEleSeal GenerateSealImage CBase64Data begin");
  CBase64Data text;
  text.Assign(base64.data(), static_cast<std::int32_t>(base64.size()));
  std::int32_t length = 0;
  const std::unique_ptr<CBase64Data> decoded = Base64DecodeData(text, &length);
  Trace("SetupEleSeal GenerateSealImage CBase64Data end");
  std::vector<BYTE> bytes(static_cast<std::size_t>(std::max(length, 0)), 0);
  if (decoded != nullptr && length > 0) std::copy_n(decoded->GetData(), length, bytes.data());
  Trace("SetupEleSeal GenerateSealImage m_pImageBuffer ");
  std::unique_ptr<CImage> picture;
  if (!GetSealImageGenerator().LoadFromBuffer(bytes.data(), length, picture) || picture == nullptr || picture->IsNull())
    return nullptr;
  Trace("SetupEleSeal GenerateSealImage end");
  return picture;
}

// The seal as the cursor, at the size it will have on the page.
void MakeSealCursor(COfficeDocAdapter& document, const CImage& picture, const SES_ESealInfo2& record) {
  const int width = static_cast<int>(CmToPixelsX(record.SealPicWidthMM * 10 / 100.0));
  const int height = static_cast<int>(CmToPixelsY(record.SealPicHeightMM * 10 / 100.0));
  document.SetZoomPercent(100);
  const WLImageUtility& images = GetImageUtility();
  std::unique_ptr<CImage> copy;
  if (!images.CopyTo32bit(picture, copy) || copy == nullptr) return;
  images.ApplyTransparentColor_32bit(copy.get(), kWhite);
  const HBITMAP bitmap = copy->Detach();
  const HICON cursor = images.CreateCursorFromBitmap(bitmap, width, height, kWhite);
  copy->Attach(bitmap);
  document.SetSealCursor(cursor);
}

}  // namespace

void StartSealOperation(std::int32_t mode, HWND& hostWindow) {
  COfficeDocAdapter& document = GetThreadDocContext();
  try {
    if (document.IsWordLike()) {
      const auto application = document.GetWordApplication();
      if (application->GetActiveWindow()->GetActivePane()->GetView()->GetType() != kPrintLayout) {
        ShowErrorPrompt(23);
        return;
      }
    } else if (document.IsSpreadsheetHost()) {
      if (document.GetExcelApplication()->GetActiveWindow()->GetFreezePanes()) {
        ShowErrorPrompt(24);
        return;
      }
    }
  } catch (const _com_error&) {
    // Without a window there is nothing to stamp in; the set-up's own
    // checks say so.
  }
  CSealOperationController& controller = GetThreadSealController();
  if (controller.IsOperationArmed()) {
    controller.CancelOperation();
    GetUILayer().ShowMessageUILayer(document.GetDocumentWindow(),
                                    GetStringUtility().WideToMultiByte(CP_ACP, u"未检测到签章操作，请重试！"), 0);
    return;
  }
  InitializeSetupEleSeal();
  switch (mode) {
    case SealMode_SingleSeal:
      controller.BeginSingleSeal();
      break;
    case SealMode_PagingSeal:
      controller.BeginPagingSeal();
      break;
    case SealMode_QRCodeSeal:
      controller.BeginQRCodeSeal();
      break;
    default:
      break;
  }
  const bool armed = SetupEleSeal(mode, hostWindow);
  FinalizeSetupEleSeal(armed);
}

void InitializeSetupEleSeal() {
  PerformanceProfiler& profiler = GetPerformanceProfiler();
  profiler.Start("InitializeSetupEleSeal");
  COfficeDocAdapter& document = GetThreadDocContext();
  document.SetScreenUpdating(false);
  GetThreadSealController().CancelOperation();
  if (document.IsWordLike()) {
    document.SaveViewAnchor("OnSetupSeal");
    document.SaveViewSettings();
    document.SetPaneZoom(1, 100);
  }
  profiler.Stop("InitializeSetupEleSeal");
}

bool SetupEleSeal(std::int32_t mode, HWND& hostWindow) {
  PerformanceProfiler& profiler = GetPerformanceProfiler();
  profiler.Start("SetupEleSeal");
  COfficeDocAdapter& document = GetThreadDocContext();
  CSealOperationController& controller = GetThreadSealController();
  CSealInfoStore& store = GetThreadSealInfoStore();
  bool armed = false;
  std::unique_ptr<CImage> picture;
  controller.SaveProtectionState();
  const ProtectionState atStart = controller.GetProtectionStateRecord();
  ProtectionState local = atStart;

  // Every early return goes through here: mode, record and protection back
  // to how the set-up found them.
  const auto stop = [&] {
    picture.reset();
    controller.ResetOperation();
    store.ReleaseCurrentSealInfo();
    try {
      document.ReprotectDocument(-1, atStart);
    } catch (const _com_error&) {
    }
    profiler.Stop("SetupEleSeal");
    return false;
  };

  // Accepting the revisions is the unlock's first step; the setting that
  // asks for it only says that it must have succeeded.
  if (!document.DocAcceptRevisions()) {
    ShowPromptText(u"文档解锁失败！");
    return stop();
  }
  hostWindow = GetForegroundWindow();
  if (!document.UpdateOfficeHWNDs(hostWindow)) {
    Trace("SetupEleSeal UpdateOfficeHWNDs null");
    return stop();
  }
  if (!(document.GetOpenDocumentCount() > 0)) {
    Trace("SetupEleSeal HasOpeningDoc null");
    return stop();
  }
  document.RefreshPageCount();
  document.RefreshPageMetrics();
  const std::int32_t code = document.DocumentPreCheck(true, GetThreadSealController().IsPagingSealMode());
  if (code == 1) {
    Trace("SetupEleSeal CCSS_Failure null");
    return stop();
  }

  MVUILayer& dialogs = GetUILayer();
  if (dialogs.GetAccount().authenName.empty()) dialogs.LoginUILayer(hostWindow);
  if (dialogs.GetAccount().authenName.empty()) {
    Trace("SetupEleSeal strauthenName null");
    return stop();
  }

  SealDialogInfo choice;
  switch (mode) {
    case SealMode_SingleSeal:
      Trace("SetupEleSeal SealMode_SingleSeal");
      dialogs.StartSealUILayer(hostWindow, choice);
      break;
    case SealMode_PagingSeal: {
      Trace("SetupEleSeal SealMode_PagingSeal");
      DialogOptionValues options;
      dialogs.PaginSealUILayer(hostWindow, document.GetPageCount(), choice, options);
      GetSealSettings().ApplyPagingSealOptions(options);
      break;
    }
    case SealMode_QRCodeSeal:
      Trace("SetupEleSeal SealMode_QRCodeSeal");
      dialogs.QRCodeSealUILayer(hostWindow, document.GetPageCount(), choice);
      break;
    default:
      return stop();
  }
  if (choice.SealName.empty() || choice.SealImageBase64.empty()) return stop();
  if (!CheckSealChoice(choice)) return stop();

  picture = DecodeSealPicture(choice.SealImageBase64);
  if (picture == nullptr) return stop();
  // A seal that cannot be cut for this document is refused here, once (the
  // splitter has told the user), not armed to be refused again at the click.
  if (controller.IsPagingSealMode() && !SplitPagingSealPicture(*picture)) return stop();
  if (document.RunModePreCheck(code, local) == 1) return stop();

  SES_ESealInfo2* record = store.CreateSealInfo();
  Trace("SetupEleSeal CreateSeal ");
  record->SetImageBuffer(*picture);
  if (!WriteSealInfo(choice, *record)) return stop();
  Trace("SetupEleSeal WriteSealInfo end ");
  if (controller.IsPagingSealMode()) {
    controller.StorePagingSealRatios(*record);
    controller.PreparePagingSealPieces(*record);
  }
  MakeSealCursor(document, *picture, *record);
  controller.BeginPlacement(hostWindow);
  armed = true;
  picture.reset();
  profiler.Stop("SetupEleSeal");
  return armed;
}

void FinalizeSetupEleSeal(bool armed) {
  PerformanceProfiler& profiler = GetPerformanceProfiler();
  profiler.Start("FinalizeSetupEleSeal");
  COfficeDocAdapter& document = GetThreadDocContext();
  if (document.IsWordLike()) {
    if (!armed) {
      document.RestoreViewSettings();
      document.RestoreViewAnchor("OnSetupSeal", true);
    } else if (!GetThreadSealController().IsPagingSealMode()) {
      document.RestoreViewAnchor("OnSetupSeal", true);
    }
  }
  document.SetScreenUpdating(true);
  profiler.Stop("FinalizeSetupEleSeal");
}
