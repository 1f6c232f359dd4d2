/*
 * Turns a page count and a cut setting into horizontal fractions of the picture, checks them, and
 * only then cuts a 32-bit copy into images. A successful Split leaves one image per rectangle at
 * the same index; a refused one leaves both lists empty. The source picture is borrowed and must
 * stay alive until Split returns. Two free functions separately plan where pieces go and map a
 * part number back to its piece.
 */
#include "seal/splitter/CrossPageSealSplitter.h"

#include <cmath>

#include <atlimage/CImage.h>
#include <foundation/logging/Log.h>
#include <foundation/prompts/PromptMessenger.h>
#include <foundation/settings/SealConfig.h>
#include <ui/image/WLImageUtility.h>

WL_LOG_SOURCE("CCrossPageSealSplitter")

namespace {

constexpr std::uint32_t kPromptCannotSplit = 5;
// The float widths of many equal pieces add up a little past 1.
constexpr float kEdgeTolerance = 1e-4f;

bool UsablePieces(const std::vector<RectF>& pieces) {
  if (pieces.empty()) return false;
  for (const RectF& piece : pieces) {
    const float width = piece.Width();
    // NaN fails every ordered comparison and would slip through the range tests, hence the
    // explicit finiteness checks.
    if (!std::isfinite(piece.left) || !std::isfinite(width) || width <= 0.0f || piece.left < 0.0f ||
        piece.right > 1.0f + kEdgeTolerance)
      return false;
  }
  return true;
}

}  // namespace

CCrossPageSealSplitter::CCrossPageSealSplitter(std::uint32_t pieceCount, const CImage* source)
    : pieceCount_(pieceCount), source_(source) {}

CCrossPageSealSplitter::~CCrossPageSealSplitter() = default;

bool CCrossPageSealSplitter::IsSplitHalf() const { return GetSealSettings().GetIsSplitHalf(); }

// The rectangles stay behind, so their fractions can be read before or after this call.
std::vector<std::unique_ptr<CImage>> CCrossPageSealSplitter::TakePieceImages() { return std::move(pieceImages_); }

void CCrossPageSealSplitter::ClearPieces() {
  pieceRects_.clear();
  pieceImages_.clear();
}

bool CCrossPageSealSplitter::Split() {
  const CSealConfig& settings = GetSealSettings();
  ClearPieces();
  if (settings.GetIsSplitHalf()) SplitHalves();
  else if (settings.GetIsSingleSide()) SplitEqual();
  else if (settings.GetIsOnePageChildFirst()) SplitFirstChild();
  if (UsablePieces(pieceRects_) && CutPieces()) return true;
  WL_LOG(Warning, "Split - %zu pieces for %u pages refused", pieceRects_.size(), pieceCount_);
  ClearPieces();
  ShowErrorPrompt(kPromptCannotSplit);
  return false;
}

void CCrossPageSealSplitter::SplitHalves() {
  pieceRects_.emplace_back(0.0f, 0.0f, 0.5f, 0.0f);
  // The third argument is a width, so this piece spans 0.5 to 1.
  pieceRects_.emplace_back(0.5f, 0.0f, 0.5f, 0.0f);
}

void CCrossPageSealSplitter::SplitEqual() {
  if (pieceCount_ == 0) return;
  const float width = 1.0f / static_cast<float>(pieceCount_);
  for (std::uint32_t i = 0; i < pieceCount_; ++i)
    pieceRects_.emplace_back(static_cast<float>(i) * width, 0.0f, width, 0.0f);
}

void CCrossPageSealSplitter::SplitFirstChild() {
  // The setting is a percentage: 40 with 4 pages gives a first width of 0.4, then three pieces of
  // 0.2 starting at 0.4, 0.6 and 0.8.
  const float first = static_cast<float>(GetSealSettings().GetFirstValue()) / 100.0f;
  pieceRects_.emplace_back(0.0f, 0.0f, first, 0.0f);
  // Below two pages the divisor pieceCount_ - 1 would be zero or, being unsigned, wrap around.
  if (pieceCount_ < 2) return;
  const float rest = (1.0f - first) / static_cast<float>(pieceCount_ - 1);
  for (std::uint32_t i = 1; i < pieceCount_; ++i)
    pieceRects_.emplace_back(first + static_cast<float>(i - 1) * rest, 0.0f, rest, 0.0f);
}

bool CCrossPageSealSplitter::CutPieces() {
  if (source_ == nullptr || source_->IsNull()) return false;
  const WLImageUtility& images = GetImageUtility();
  std::unique_ptr<CImage> copy;
  if (!images.CopyTo32bit(*source_, copy)) return false;
  std::vector<ImagePiece> strips;
  strips.reserve(pieceRects_.size());
  for (const RectF& piece : pieceRects_) strips.push_back({piece.left, 0.0f, piece.Width(), 0.0f});
  std::vector<std::unique_ptr<CImage>> cut;
  // A differing count is refused too, since images and rectangles are paired by index.
  if (!images.CutImageByRatios(*copy, strips, cut) || cut.size() != pieceRects_.size()) return false;
  pieceImages_ = std::move(cut);
  return true;
}

// Halves on 3 pages with firstPart 4 give part 4 (left half, page 1), 5 and 6 (right, then left
// half, page 2) and 7 (right half, page 3). PieceOfPart maps these back to 0, 1, 0, 1, which works
// because firstPart is a multiple of the piece count.
std::vector<PagingSealPlacement> PlanPagingSealPlacements(std::int32_t pagingSealType, std::int32_t pageCount,
                                                          std::size_t pieceCount, std::int32_t firstPart) {
  std::vector<PagingSealPlacement> plan;
  if (pageCount < 1 || pieceCount == 0) return plan;
  if (pagingSealType != kPagingSealTypeHalves && pagingSealType != kPagingSealTypePieces) return plan;
  if (pagingSealType == kPagingSealTypeHalves && pieceCount < 2) return plan;
  std::int32_t part = firstPart;
  auto place = [&](std::int32_t page, std::int32_t piece, bool rightEdge, std::int32_t ratioPiece) {
    plan.push_back({page, piece, part, rightEdge, ratioPiece});
    // Stops at the top value, where another increment would be signed overflow.
    if (part < INT32_MAX) ++part;
  };
  place(1, 0, true, 0);
  for (std::int32_t page = 2; page <= pageCount; ++page) {
    if (pagingSealType == kPagingSealTypeHalves) {
      place(page, 1, false, 0);
      if (page < pageCount) place(page, 0, true, 1);
    } else {
      const std::int32_t piece = page - 1;
      if (static_cast<std::size_t>(piece) >= pieceCount) break;
      place(page, piece, true, piece);
    }
  }
  return plan;
}

std::int32_t PieceOfPart(std::int32_t part, std::uint32_t pieceCount) {
  if (pieceCount == 0 || part < 0) return -1;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(part) % pieceCount);
}
