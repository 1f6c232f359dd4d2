// A cross-page seal's pieces, stamped page by page after the click: the
// first piece on page 1 at the click's height, every later one at the same
// height on its own page's edge, so that the seal is whole only when the
// pages lie stacked.
//
// The pieces are cut when the operation is set up, for the pages the
// document had then; the document can change until the pieces go in (the
// host reflows, the first piece moves text). The count is therefore read
// again when the pieces are placed: equal and first-child cuts are made
// again for it, and a stamp whose page count still changes while its pieces
// go in fails as a whole (the caller takes every piece out again) rather
// than leave pages without a piece.
#include <memory>
#include <string>

#include <atlimage/CImage.h>
#include <foundation/logging/Log.h>
#include <foundation/MessagePump.h>
#include <foundation/prompts/PromptMessenger.h>
#include <host/adapter/OfficeDocAdapter.h>
#include <seal/record/SealInfo.h>
#include <seal/store/SealInfoStore.h>
#include <ui/progress/ProgressWindow.h>
#include <windows.h>

#include "seal/controller/SealOperationController.h"
#include "seal/splitter/CrossPageSealSplitter.h"

WL_LOG_SOURCE("PagingSealStamp")

namespace {

constexpr char16_t kPagingStampFailed[] = u"骑缝章盖章失败，请检查文档格式！";

// The document's page count as the host lays it out now; -1 when the host
// refuses to tell.
std::int32_t CurrentPageCount(COfficeDocAdapter& document) {
  try {
    return document.RefreshPageCount();
  } catch (const _com_error& error) {
    WL_LOG(Error, "CurrentPageCount - the host refused the page count (0x%08X)", static_cast<unsigned>(error.Error()));
    return -1;
  }
}

std::u16string PageProgressText(std::int32_t page) {
  const std::string digits = std::to_string(page);
  return u"正在签署第 " + std::u16string(digits.begin(), digits.end()) + u"页，请勿操作文档！";
}

// Cuts the record's picture again for `pages` pages when the pieces held
// were cut for another count, so that every page gets a piece and the
// pieces make up the whole picture. The record's ratios and the rendered
// pieces follow the new cut; the record is not yet signed. Halves do not
// depend on the page count. False when the picture cannot be cut for the
// count; the user has been told.
bool CutForPageCount(CSealOperationController& controller, std::int32_t pages) {
  if (controller.GetPagingSealType() != kPagingSealTypePieces || pages < 1) return true;
  if (controller.GetPieceImages().size() == static_cast<std::size_t>(pages)) return true;
  SES_ESealInfo* record = GetThreadSealInfoStore().GetCurrentSealInfo();
  if (record == nullptr) {
    ShowPromptText(kPagingStampFailed);
    return false;
  }
  const std::unique_ptr<CImage> picture = record->LoadImage();
  if (picture == nullptr || picture->IsNull()) return false;
  WL_LOG(Info, "CutForPageCount - %zu pieces cut for a document now of %d pages", controller.GetPieceImages().size(),
         pages);
  CCrossPageSealSplitter splitter(static_cast<std::uint32_t>(pages), picture.get());
  if (!splitter.Split()) return false;
  if (splitter.IsSplitHalf()) {
    // The settings changed to halves since the set-up: the set-up's kind no
    // longer holds.
    ShowPromptText(kPagingStampFailed);
    return false;
  }
  controller.SetPagingSealParts(splitter.GetPieceRects(), splitter.TakePieceImages());
  controller.StorePagingSealRatios(*record);
  controller.PreparePagingSealPieces(*record);
  return true;
}

}  // namespace

float CSealOperationController::PieceWidthFraction(std::size_t index) const {
  if (index >= pieceRects.size()) return 0.0f;
  return pieceRects[index].right - pieceRects[index].left;
}

bool CSealOperationController::PlaceNextPiece(HDC dc, float screenX, float screenY, std::int32_t image,
                                              std::int32_t page, bool rightEdge, float ratio, const float* offsetIn,
                                              float* offsetOut) {
  if (!SelectPieceImage(image)) return false;
  const std::int32_t part = pagingPageIndex++;
  return PlaceSealPictures(dc, screenX, screenY, part, page, rightEdge, &ratio, offsetIn, offsetOut);
}

bool CSealOperationController::StampPagingSeal(HDC dc, float screenX, float screenY, float endFraction) {
  if (pagingSealType == 0) {
    ShowPromptText(u"不合法的骑缝章类型");
    return false;
  }
  COfficeDocAdapter& document = GetThreadDocContext();
  document.MoveSelectionToStart();
  const std::int32_t pagesAtStart = CurrentPageCount(document);
  if (pagesAtStart < 1) {
    ShowPromptText(kPagingStampFailed);
    return false;
  }
  if (!CutForPageCount(*this, pagesAtStart)) return false;

  // The first piece sets the height every later piece keeps.
  float offset = 0.0f;
  if (!PlaceNextPiece(dc, screenX, screenY, 0, 1, true, PieceWidthFraction(0), nullptr, &offset)) {
    ShowPromptText(kPagingStampFailed);
    return false;
  }

  AddProgressWindowPercent(0.05f);
  const std::int32_t pages = CurrentPageCount(document);
  if (pages < 1 || (pagingSealType == kPagingSealTypePieces && static_cast<std::size_t>(pages) != pieceImages.size())) {
    WL_LOG(Warning, "StampPagingSeal - the first piece left %d pages for %zu pieces", pages, pieceImages.size());
    ShowPromptText(kPagingStampFailed);
    return false;
  }
  const float step = pages > 0 ? (endFraction - GetProgressWindowPercent()) / static_cast<float>(pages) : 0.0f;
  std::size_t nextPiece = 1;
  for (std::int32_t page = 2; page <= pages; ++page) {
    AddProgressWindowPercent(step);
    SetProgressWindowText(PageProgressText(page));
    if (pagingSealType == 1) {
      // Each page boundary carries one seal: the right half opens the later
      // page, the left half closes the earlier one.
      if (!PlaceNextPiece(dc, screenX, screenY, 1, page, false, PieceWidthFraction(0), &offset, nullptr)) return false;
      if (page < pages && !PlaceNextPiece(dc, screenX, screenY, 0, page, true, PieceWidthFraction(1), &offset, nullptr))
        return false;
    } else if (nextPiece < pieceImages.size()) {
      const auto index = static_cast<std::int32_t>(nextPiece);
      if (!PlaceNextPiece(dc, screenX, screenY, index, page, true, PieceWidthFraction(nextPiece), &offset, nullptr))
        return false;
      ++nextPiece;
    }
    // The progress window repaints between pages.
    PumpOneMessage();
  }
  // The messages let through, or the pieces themselves, may have moved text
  // onto a page that has no piece.
  const std::int32_t pagesAfter = CurrentPageCount(document);
  if (pagesAfter != pages) {
    WL_LOG(Warning, "StampPagingSeal - %d pages after the pieces, %d before", pagesAfter, pages);
    ShowPromptText(kPagingStampFailed);
    return false;
  }
  return true;
}
