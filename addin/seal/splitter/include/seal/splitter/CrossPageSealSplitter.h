// The cut of a cross-page (riding) seal: the seal picture in vertical
// strips, one per page, chosen by the settings (IsSplitHalf, IsSingleSide,
// IsOnePageChildFirst with FirstValue). The splitter lives while the
// operation is set up; its pieces then go to the controller.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <ui/geometry/RectF.h>

class CImage;

class CCrossPageSealSplitter {
 public:
  // The piece count is the document's page count.
  CCrossPageSealSplitter(std::uint32_t pieceCount, const CImage* source);
  ~CCrossPageSealSplitter();
  CCrossPageSealSplitter(const CCrossPageSealSplitter&) = delete;
  CCrossPageSealSplitter& operator=(const CCrossPageSealSplitter&) = delete;

  // Cuts by the first cut setting that is on. Settings that give no piece,
  // a piece of no width or one past the picture, or pieces too narrow to
  // cut, are refused with prompt 5 ("骑缝章参数无法分割印章！") and leave no
  // pieces: the flows split before the user clicks.
  bool Split();

  // The split-half setting is on.
  bool IsSplitHalf() const;

  // The pieces as fractions of the picture (left, 0, right, 0 height), and
  // one 32-bit picture per piece, in piece order.
  const std::vector<RectF>& GetPieceRects() const { return pieceRects_; }
  const std::vector<std::unique_ptr<CImage>>& GetPieceImages() const { return pieceImages_; }
  // Hands the pictures over (to the controller); the splitter keeps none.
  std::vector<std::unique_ptr<CImage>> TakePieceImages();

 private:
  void SplitHalves();
  void SplitEqual();
  void SplitFirstChild();
  bool CutPieces();
  void ClearPieces();

  std::uint32_t pieceCount_;
  const CImage* source_;
  std::vector<RectF> pieceRects_;
  std::vector<std::unique_ptr<CImage>> pieceImages_;
};

// Cut kinds of the controller's pagingSealType.
inline constexpr std::int32_t kPagingSealTypeNone = 0;
inline constexpr std::int32_t kPagingSealTypeHalves = 1;
inline constexpr std::int32_t kPagingSealTypePieces = 2;

// One picture of a cross-page stamp: which piece goes on which page, at
// which edge, under which part number, and whose width fraction it uses.
struct PagingSealPlacement {
  std::int32_t page = 0;
  std::int32_t piece = 0;
  std::int32_t part = 0;
  bool rightEdge = true;
  std::int32_t ratioPiece = 0;
};

// The pictures of a cross-page stamp in stamping order. Halves: the left
// half on page 1's right edge, then on every later page the right half at
// its left edge and, except on the last page, the left half at its right
// edge. Other cuts: piece p - 1 on page p's right edge, and no picture on
// pages past the last piece. Part numbers run from `firstPart`. No
// pictures for cut kind 0 or for halves without two pieces.
std::vector<PagingSealPlacement> PlanPagingSealPlacements(std::int32_t pagingSealType, std::int32_t pageCount,
                                                          std::size_t pieceCount, std::int32_t firstPart);

// The piece a part number of a stamped cross-page seal shows: part modulo
// the piece count; -1 without pieces.
std::int32_t PieceOfPart(std::int32_t part, std::uint32_t pieceCount);
