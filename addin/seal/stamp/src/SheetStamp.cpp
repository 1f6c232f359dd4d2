// One click's stamp on a worksheet: the picture at the clicked cell
// position on the active sheet, then the record as the alternative text of
// a hidden text box beside it. What was placed goes again when anything
// fails, so a failed stamp leaves the sheet as it was.
#include <cstdio>

#include <foundation/codec/Units.h>
#include <foundation/logging/Log.h>
#include <foundation/prompts/PromptMessenger.h>
#include <foundation/settings/SealConfig.h>
#include <foundation/text/StringUtility.h>
#include <host/adapter/OfficeDocAdapter.h>
#include <seal/names/SealObjectName.h>
#include <seal/record/SealInfo.h>
#include <seal/store/SealInfoStore.h>
#include <seal/verifyflow/SealDocumentDigest.h>
#include <ui/progress/ProgressWindow.h>

#include "SealDigestCipher.h"
#include <seal/image/TemporaryPicture.h>
#include "seal/controller/SealOperationController.h"

using winsim::com::Ptr;

namespace {

constexpr LONG kHorizontalText = 1;
// SaveWithDocument as the host's own constant for true.
constexpr LONG kSaveWithDocument = -1;
// A sheet whose content the host does not hand over (too large for it, or
// refused) gives no digest, and a seal without one protects nothing.
constexpr char16_t kSheetNotDigested[] = u"无法读取工作表的内容，不能在此工作表上签章！";

Ptr<Excel::_Worksheet> ActiveWorksheet(Excel::_Application& application) {
  Ptr<Excel::_Worksheet> sheet;
  const auto active = application.GetActiveWorkbook()->GetActiveSheet();
  if (!active || FAILED(active->QueryInterface(Excel::IID__Worksheet, sheet.OutVoid()))) return {};
  return sheet;
}

std::u16string ChunkName(const std::u16string& name, std::int32_t chunk) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "_%.3d", static_cast<int>(chunk));
  return name + std::u16string(suffix, suffix + std::char_traits<char>::length(suffix));
}

}  // namespace

void CSealOperationController::MarkSheetSealType(SES_ESealInfo2& record) const { record.sealTypeEx = 1; }

bool CSealOperationController::UnlockActiveSheet() {
  COfficeDocAdapter& document = GetThreadDocContext();
  ProtectionState state;
  if (!document.GetProtectionState(0, state)) return true;
  ProtectionState unlocked;
  if (document.UnprotectDocument(0, unlocked, false)) return true;
  ShowErrorPrompt(6);
  return false;
}

bool CSealOperationController::ComputeSheetTarget(float x, float y, double& left, double& top, double& width,
                                                  double& height) {
  COfficeDocAdapter& document = GetThreadDocContext();
  const auto* record = dynamic_cast<const SES_ESealInfo2*>(GetThreadSealInfoStore().GetCurrentSealInfo());
  if (record == nullptr) return false;
  width = PixelsToPointsX(CmToPixelsX(record->SealPicWidthMM * 10 / 100.0));
  height = PixelsToPointsY(CmToPixelsY(record->SealPicHeightMM * 10 / 100.0));
  // The click is measured from the top-left visible cell, so a scrolled
  // sheet places the seal where the user saw the cursor.
  const auto cell = document.GetExcelApplication()->GetActiveWindow()->GetVisibleRange()->GetItem(1, 1);
  left = cell->GetLeft() + PixelsToPointsX(x) + document.GetSheetSealOffsetX() - width / 2;
  top = cell->GetTop() + PixelsToPointsY(y) + document.GetSheetSealOffsetY() - height / 2;
  return true;
}

bool CSealOperationController::AddSheetDataTextbox(const std::u16string& name, const std::u16string& text,
                                                   std::int32_t chunk) {
  COfficeDocAdapter& document = GetThreadDocContext();
  const auto sheet = ActiveWorksheet(*document.GetExcelApplication().Get());
  if (!sheet) return false;
  const auto box = sheet->GetShapes()->DoAddTextbox(kHorizontalText, 0.0f, 0.0f, 1.0f, 1.0f);
  try {
    box->PutVisible(0);
    box->PutName(ChunkName(name, chunk));
    box->PutAlternativeText(text);
  } catch (const _com_error&) {
    // A text box without its record would read as a damaged seal.
    box->DoDelete();
    throw;
  }
  return true;
}

bool CSealOperationController::WriteSealShapeSheet(HWND parent, SES_ESealInfo2& record) {
  COfficeDocAdapter& document = GetThreadDocContext();
  try {
    record.ShapesInfo = document.GetShapesInfo();
    const SealDocumentDigests digests = ComputeSealDocumentDigests(record);
    record.DocDigest = digests.digest;
    record.DocDigestFull = digests.fullDigest;
  } catch (const _com_error& error) {
    WL_LOG(Error, "WriteSealShapeSheet: the sheet could not be digested (0x%08X)",
           static_cast<unsigned>(error.Error()));
    record.DocDigest.clear();
  }
  if (record.DocDigest.empty()) {
    // The user clicked and waits: a seal that cannot be placed says so.
    ShowPromptText(kSheetNotDigested);
    return false;
  }
  record.EncryptedDigest = seal_stamp::EncipherSealDigest(record.DocDigest);
  if (!SignSealData(parent, record)) return false;
  // The whole record fits one chunk: chunk 0, named DataId + "_000", which
  // the workbook loader reads back.
  try {
    return AddSheetDataTextbox(GetStringUtility().StringToWide(record.DataId, CP_ACP), record.Save(), 0);
  } catch (const _com_error& error) {
    WL_LOG(Error, "WriteSealShapeSheet: the record could not be written (0x%08X)",
           static_cast<unsigned>(error.Error()));
    return false;
  }
}

bool CSealOperationController::PlaceSheetSealPicture(double left, double top, double width, double height) {
  COfficeDocAdapter& document = GetThreadDocContext();
  auto* record = dynamic_cast<SES_ESealInfo2*>(GetThreadSealInfoStore().GetCurrentSealInfo());
  if (record == nullptr) return false;
  Ptr<Excel::Shape> picture;
  try {
    const auto sheet = ActiveWorksheet(*document.GetExcelApplication().Get());
    if (!sheet) return false;
    record->DataId = FormatDataShapeName(record->SealCode, record->SealOrder);
    record->XlsSheetName = GetStringUtility().WideToMultiByte(CP_ACP, sheet->GetName());
    record->StampLeft = static_cast<std::int32_t>(left);
    record->StampTop = static_cast<std::int32_t>(top);
    record->StampWidth = static_cast<std::int32_t>(width);
    record->StampHeight = static_cast<std::int32_t>(height);
    TemporaryPicture file;
    if (!file.Save(currentPieceImage)) return false;
    picture = sheet->GetShapes()->DoAddPicture(file.Path(), 0, kSaveWithDocument, static_cast<float>(left),
                                               static_cast<float>(top), static_cast<float>(width),
                                               static_cast<float>(height));
  } catch (const _com_error& error) {
    WL_LOG(Error, "PlaceSheetSealPicture: the host refused the picture (0x%08X)", static_cast<unsigned>(error.Error()));
    return false;
  }
  bool written = false;
  try {
    const std::u16string name = FormatSealObjectNameWide(kSealPictureTag, record->SealCode, record->SealOrder, -1);
    if (name.empty()) throw _com_error(E_INVALIDARG);
    SetUpSheetPictureShape(picture.Get(), name, static_cast<float>(width), static_cast<float>(height));
    picture->DoZOrder(record->InFrontOfText ? Excel::msoBringToFront : Excel::msoSendToBack);
    written = WriteSealShapeSheet(document.GetDocumentWindow(), *record);
  } catch (const _com_error& error) {
    WL_LOG(Error, "PlaceSheetSealPicture: the host refused to set the picture up (0x%08X)",
           static_cast<unsigned>(error.Error()));
  }
  if (!written) {
    try {
      picture->DoDelete();
    } catch (const _com_error&) {
      WL_LOG(Error, "PlaceSheetSealPicture: the picture of a failed stamp could not be deleted");
    }
  }
  return written;
}

bool CSealOperationController::StampSealSheet(float x, float y) {
  COfficeDocAdapter& document = GetThreadDocContext();
  auto* record = dynamic_cast<SES_ESealInfo2*>(GetThreadSealInfoStore().GetCurrentSealInfo());
  if (record == nullptr) return false;
  const HWND hostWindow = document.GetHostWindow();
  ShowProgressWindow(hostWindow, std::string());
  if (!UnlockActiveSheet()) return false;

  // The placement subclassing ends here: the rest is the stamp's own work.
  if (savedWindowProc != nullptr)
    SetWindowLongPtrW(document.GetDocumentWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(savedWindowProc));
  SetFocus(hostWindow);

  double left = 0, top = 0, width = 0, height = 0;
  try {
    // Cell positions and the click agree only at 100 %.
    document.GetExcelApplication()->GetActiveWindow()->PutZoom(100.0);
    ComputeSheetTarget(x, y, left, top, width, height);
  } catch (const _com_error& error) {
    WL_LOG(Error, "StampSealSheet: no target cell (0x%08X)", static_cast<unsigned>(error.Error()));
    return false;
  }
  SetProgressWindowPercent(0.2f);
  MarkSheetSealType(*record);
  SetProgressWindowPercent(0.5f);
  SetProgressWindowPercent(0.7f);
  if (GetSealSettings().GetIsAcceptRevisions() && !document.DocAcceptRevisions()) {
    ShowPromptText(u"接受文档修订操作失败");
    return false;
  }
  SelectPieceImage(0);
  const bool placed = PlaceSheetSealPicture(left, top, width, height);
  SetProgressWindowPercent(0.9f);
  return placed;
}
