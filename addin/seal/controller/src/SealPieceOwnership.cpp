// The pieces of a cross-page seal (or the one picture of a single seal):
// the controller owns their pictures from SetPagingSealParts until they are
// replaced or cleared.
#include <atlimage/CImage.h>
#include <seal/record/SealInfo.h>

#include "seal/controller/SealOperationController.h"

void CSealOperationController::ClearPieceImages() {
  currentPieceImage = nullptr;
  pieceImages.clear();
  pieceRects.clear();
}

void CSealOperationController::SetPagingSealParts(std::vector<RectF> rects,
                                                  std::vector<std::unique_ptr<CImage>> images) {
  ClearPieceImages();
  pieceRects = std::move(rects);
  pieceImages = std::move(images);
}

bool CSealOperationController::SelectPieceImage(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= pieceImages.size()) {
    currentPieceImage = nullptr;
    return false;
  }
  currentPieceImage = pieceImages[static_cast<std::size_t>(index)].get();
  return currentPieceImage != nullptr;
}

void CSealOperationController::PreparePagingSealPieces(const SES_ESealInfo& record) {
  for (std::unique_ptr<CImage>& piece : pieceImages) {
    if (piece == nullptr) continue;
    std::unique_ptr<CImage> rendered;
    RenderSealPicture(*piece, record, rendered);
    // The piece being placed follows its replacement.
    if (currentPieceImage == piece.get()) currentPieceImage = rendered.get();
    piece = std::move(rendered);
  }
}

void CSealOperationController::StorePagingSealRatios(SES_ESealInfo& record) const {
  std::vector<float> ratios;
  ratios.reserve(pieceRects.size());
  for (const RectF& piece : pieceRects) ratios.push_back(piece.right - piece.left);
  record.SetPagingSealRatios(std::move(ratios));
}
