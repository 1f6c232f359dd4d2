// The seal picture in a Word-like document: a picture shape made from the
// rendered seal through a temporary PNG, named, set up, moved under the
// click, and remembered so that a failed stamp can take it out again.
#include <cmath>
#include <optional>

#include <atlimage/CImage.h>
#include <foundation/codec/Units.h>
#include <foundation/logging/Log.h>
#include <foundation/prompts/PromptMessenger.h>
#include <foundation/text/StringUtility.h>
#include <host/adapter/OfficeDocAdapter.h>
#include <seal/names/SealObjectName.h>
#include <seal/record/SealInfo.h>
#include <seal/store/SealInfoStore.h>

#include "seal/controller/SealOperationController.h"
#include "seal/stamp/HostArguments.h"
#include <seal/image/TemporaryPicture.h>

using seal_stamp::BoolValue;
using seal_stamp::FloatValue;
using seal_stamp::LongOf;
using seal_stamp::ObjectValue;
using winsim::com::Ptr;

namespace {

constexpr long kInformationPageNumber = 3;
constexpr long kInformationWithinTable = 12;
constexpr long kWrapNone = 3;
constexpr long kRelativeToPage = 1;
constexpr long kInFrontOfText = 4;
constexpr long kBehindText = 5;
constexpr long kWhite = 0xFFFFFF;

// Where a picture is anchored: a whole seal at the first break of its page,
// a piece at the selection (moved to its page for the later pieces).
Ptr<Word::Range> FindPictureAnchor(Word::_Application& application, std::int32_t piece, std::int32_t page) {
  if (piece < 0) {
    const auto pages = application.GetActiveWindow()->GetActivePane()->GetPages();
    const auto breaks = pages->GetItem(static_cast<long>(page))->GetBreaks();
    return breaks->GetItem(1L)->GetRange();
  }
  const auto selection = application.GetSelection();
  if (piece > 0) selection->GoToPage(page);
  return selection->GetRange();
}

}  // namespace

void CSealOperationController::SetSealTypeEx(SES_ESealInfo2& record) const {
  if (IsOperationArmed()) record.sealTypeEx = mode;
}

void CSealOperationController::PrepareSealPicture() {
  if (mode == SealMode_SingleSeal || mode == SealMode_QRCodeSeal) ClearPieceImages();
  const SES_ESealInfo* record = GetThreadSealInfoStore().GetCurrentSealInfo();
  std::unique_ptr<CImage> rendered;
  if (record != nullptr) RenderRecordPicture(*record, rendered);
  // Appended even when rendering failed: the placement then finds no
  // picture and fails instead of placing an empty one.
  pieceImages.push_back(std::move(rendered));
}

void CSealOperationController::RollBackPlacedShapes() {
  for (const SealShapeRef& placed : placedShapes) {
    if (placed.Get() == nullptr) continue;
    // A shape the user or the host removed already is simply gone.
    Ptr<Word::Shape> wordShape;
    if (SUCCEEDED(placed.Get()->QueryInterface(Word::IID_Shape, wordShape.OutVoid()))) {
      wordShape->Delete();
      continue;
    }
    Ptr<Excel::Shape> sheetShape;
    if (SUCCEEDED(placed.Get()->QueryInterface(Excel::IID_Shape, sheetShape.OutVoid()))) sheetShape->Delete();
  }
  placedShapes.clear();
}

bool CSealOperationController::PlaceSealPictures(HDC dc, float screenX, float screenY, std::int32_t piece,
                                                 std::int32_t page, bool rightEdge, const float* widthRatio,
                                                 const float* offsetIn, float* offsetOut) {
  COfficeDocAdapter& document = GetThreadDocContext();
  auto* record = dynamic_cast<SES_ESealInfo2*>(GetThreadSealInfoStore().GetCurrentSealInfo());
  if (record == nullptr) return false;
  const auto application = document.GetWordApplication();
  if (!application) return false;
  record->DataId = FormatDataShapeName(record->SealCode, record->SealOrder);

  double width = CmToPixelsX(record->SealPicWidthMM * 10 / 100.0, dc);
  const double height = CmToPixelsY(record->SealPicHeightMM * 10 / 100.0, dc);
  if (widthRatio != nullptr) width *= *widthRatio;

  Ptr<Word::Shape> picture;
  float widthPt = 0;
  float heightPt = 0;
  try {
    widthPt = application->PixelsToPointsOf(static_cast<float>(width), false);
    heightPt = application->PixelsToPointsOf(static_cast<float>(height), true);
    const auto anchor = FindPictureAnchor(*application.Get(), piece, page);
    if (!anchor) return false;
    record->CurrentPage = LongOf(anchor->GetInformation(kInformationPageNumber));

    TemporaryPicture file;
    if (!file.Save(currentPieceImage)) return false;
    VARIANT link = Word::LongArg(0), save = Word::LongArg(1), left = FloatValue(0), top = FloatValue(0);
    VARIANT w = FloatValue(widthPt), h = FloatValue(heightPt), at = ObjectValue(anchor.Get());
    BSTR path = SysAllocString(reinterpret_cast<const OLECHAR*>(file.Path().c_str()));
    Word::Shape* added = nullptr;
    const HRESULT hr =
        application->GetActiveDocument()->GetShapes()->AddPicture(path, &link, &save, &left, &top, &w, &h, &at, &added);
    SysFreeString(path);
    if (FAILED(hr) || added == nullptr) {
      WL_LOG(Error, "PlaceSealPictures: the picture was not inserted (0x%08X)", static_cast<unsigned>(hr));
      return false;
    }
    picture = Ptr<Word::Shape>::Adopt(added);
  } catch (const _com_error& error) {
    WL_LOG(Error, "PlaceSealPictures: the host refused the picture (0x%08X)", static_cast<unsigned>(error.Error()));
    return false;
  }

  const std::u16string name = FormatSealObjectNameWide(kSealPictureTag, record->SealCode, record->SealOrder, piece);
  try {
    if (name.empty()) throw _com_error(E_INVALIDARG);
    picture->GetFill()->PutVisible(0);
    picture->PutName(name);
    picture->GetPictureFormat()->PutTransparencyColor(kWhite);
    picture->GetWrapFormat()->PutType(kWrapNone);
    picture->PutRelativeHorizontalPosition(kRelativeToPage);
    picture->PutRelativeVerticalPosition(kRelativeToPage);
    picture->PutWidth(widthPt);
    picture->PutHeight(heightPt);
    picture->ZOrderOf(record->InFrontOfText ? kInFrontOfText : kBehindText);

    const auto window = application->GetActiveWindow();
    std::int32_t left = 0, top = 0, shownWidth = 0, shownHeight = 0;
    if (piece <= 0) {
      window->ScrollIntoViewOf(picture.Get(), BoolValue(true));
      document.GetObjectScreenRect(window.Get(), picture.Get(), left, top, shownWidth, shownHeight);
    }
    const auto sx = static_cast<std::int32_t>(screenX);
    const auto sy = static_cast<std::int32_t>(screenY);
    float y = offsetIn != nullptr ? *offsetIn : static_cast<float>((screenY - top) - height / 2);
    float x = 0;
    bool inTable = false;
    if (piece < 0) {
      x = static_cast<float>((screenX - left) - width / 2);
    } else {
      x = rightEdge ? static_cast<float>(document.GetCachedPageWidth() - width) : 0.0f;
      if (piece > 0) {
        inTable = LongOf(picture->GetAnchor()->GetInformation(kInformationWithinTable)) != 0;
        if (inTable) {
          x -= document.GetLeftMarginAtPoint(sx, sy);
          y -= document.GetTopMarginAtPoint(sx, sy);
        }
      }
    }
    // The page may have moved between the click and now (the page under the
    // cursor was measured at the click).
    const COfficeDocAdapter::ScreenRect now = document.GetPageScreenRect(cursorPage);
    float extra = 0;
    if (piece < 0) {
      y += static_cast<float>(now.top) - targetPageRect.top;
    } else if (piece == 0) {
      x += static_cast<float>(now.left) - targetPageRect.left;
      y += static_cast<float>(now.top) - targetPageRect.top;
      inTable = LongOf(picture->GetAnchor()->GetInformation(kInformationWithinTable)) != 0;
      if (inTable) {
        x = x - document.GetLeftMarginAtPoint(sx, sy) + 7.0f;
        extra = document.GetTopMarginAtPoint(sx, sy);
      } else {
        y += document.GetTopMarginAtPoint(sx, sy);
      }
    }
    if (offsetOut != nullptr) *offsetOut = y + extra;

    const float xPt = application->PixelsToPointsOf(x, false);
    const float yPt = application->PixelsToPointsOf(y, true);
    if (piece < 0) {
      picture->IncrementLeftBy(xPt);
      picture->IncrementTopBy(yPt);
    } else {
      picture->PutLeft(xPt);
      picture->PutTop(yPt);
    }
    if (piece <= 0) {
      record->StampLeft = static_cast<std::int32_t>(picture->GetLeft());
      record->StampTop = static_cast<std::int32_t>(picture->GetTop());
      record->StampWidth = static_cast<std::int32_t>(picture->GetWidth());
      record->StampHeight = static_cast<std::int32_t>(picture->GetHeight());
    }
    document.SetDocStateValue(GetStringUtility().WideToMultiByte(CP_ACP, name), record->CurrentPage);
  } catch (const _com_error& error) {
    WL_LOG(Error, "PlaceSealPictures: the host refused to set the picture up (0x%08X)",
           static_cast<unsigned>(error.Error()));
    ShowPromptText(u"盖章操作失败");
    picture->Delete();
    return false;
  }
  AddPlacedShape(SealShapeRef(picture.Get()));
  return true;
}
