/*
 * Cuts a picture for the active document's page count and passes cut kind and pieces to the
 * thread's controller, even after a refused cut, when both lists are empty.
 */
#include "seal/stamp/PagingSealCut.h"

#include <algorithm>
#include <cstdint>

#include <atlimage/CImage.h>
#include <host/adapter/OfficeDocAdapter.h>
#include <seal/splitter/CrossPageSealSplitter.h>

#include "seal/controller/SealOperationController.h"

bool SplitPagingSealPicture(const CImage& picture) {
  COfficeDocAdapter& document = GetThreadDocContext();
  const std::int32_t pages = document.GetPageCount();
  // Clamped first, as a negative count would turn into a huge unsigned one.
  CCrossPageSealSplitter splitter(static_cast<std::uint32_t>(std::max(pages, 0)), &picture);
  const bool cut = splitter.Split();
  CSealOperationController& controller = GetThreadSealController();
  controller.SetPagingSealType(splitter.IsSplitHalf() ? 1 : 2);
  controller.SetPagingSealParts(splitter.GetPieceRects(), splitter.TakePieceImages());
  return cut;
}
