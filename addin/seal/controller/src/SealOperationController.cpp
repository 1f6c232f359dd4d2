// The controller's state and its small operations.
#include "seal/controller/SealOperationController.h"

#include <atlimage/CImage.h>
#include <foundation/ThreadInstanceRegistry.h>
#include <host/adapter/OfficeDocAdapter.h>

CSealOperationController::CSealOperationController() = default;
// Defined where CImage is a complete type, since destroying the owned piece images deletes CImage
// objects.
CSealOperationController::~CSealOperationController() = default;

// Shared start of the three modes. The target rectangle is emptied so that none is carried over
// from an earlier operation, while the placed shapes are dropped only for Word-like documents and
// otherwise stay held.
void CSealOperationController::BeginMode(std::int32_t newMode, std::int32_t pageIndex) {
  mode = newMode;
  pagingPageIndex = pageIndex;
  targetPageRect = RectF();
  if (GetThreadDocContext().IsWordLike()) placedShapes.clear();
}

void CSealOperationController::BeginSingleSeal() { BeginMode(SealMode_SingleSeal, -1); }
void CSealOperationController::BeginPagingSeal() { BeginMode(SealMode_PagingSeal, 0); }
void CSealOperationController::BeginQRCodeSeal() { BeginMode(SealMode_QRCodeSeal, -1); }

void CSealOperationController::ResetOperation() {
  // The mode must be tested before the next line clears it, or the paging type would survive the
  // reset.
  if (mode == SealMode_PagingSeal) pagingSealType = 0;
  if (mode != SealMode_None) mode = SealMode_None;
}

void CSealOperationController::SaveProtectionState() {
  COfficeDocAdapter& adapter = GetThreadDocContext();
  protectedDocument = adapter.GetActiveDocumentPtr();
  adapter.GetProtectionState(-1, protectionState);
}

CSealOperationController& GetThreadSealController() { return GetThreadInstanceOf<CSealOperationController>(); }
