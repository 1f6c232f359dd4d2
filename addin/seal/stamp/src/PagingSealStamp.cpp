// A cross-page seal's pieces, stamped page by page after the click: the
// first piece on page 1 at the click's height, every later one at the same
// height on its own page's edge, so that the seal is whole only when the
// pages lie stacked.
#include <string>

#include <foundation/MessagePump.h>
#include <foundation/prompts/PromptMessenger.h>
#include <seal/record/SealInfo.h>
#include <seal/store/SealInfoStore.h>
#include <ui/progress/ProgressWindow.h>
#include <windows.h>

#include "seal/controller/SealOperationController.h"
#include "seal/stamp/StampDocument.h"

namespace {

std::u16string PageProgressText(std::int32_t page) {
  const std::string digits = std::to_string(page);
  return u"正在签署第 " + std::u16string(digits.begin(), digits.end()) + u"页，请勿操作文档！";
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
  ISealStampDocument* document = GetThreadStampDocument();
  if (document == nullptr) return false;
  document->MoveSelectionToStart();

  // The first piece sets the height every later piece keeps.
  float offset = 0.0f;
  if (!PlaceNextPiece(dc, screenX, screenY, 0, 1, true, PieceWidthFraction(0), nullptr, &offset)) {
    ShowPromptText(u"骑缝章盖章失败，请检查文档格式！");
    return false;
  }

  AddProgressWindowPercent(0.05f);
  const std::int32_t pages = document->GetPageCount();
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
      // A document that grew since the cut has more pages than pieces: the
      // pages beyond the last piece stay without one.
      const auto index = static_cast<std::int32_t>(nextPiece);
      if (!PlaceNextPiece(dc, screenX, screenY, index, page, true, PieceWidthFraction(nextPiece), &offset, nullptr))
        return false;
      ++nextPiece;
    }
    // The progress window repaints between pages.
    PumpOneMessage();
  }
  return true;
}
