// The end of a seal operation, stamped or not: the window and its input
// given back, the protection put back, the host's state finished.
#include <foundation/settings/SealConfig.h>
#include <host/adapter/OfficeDocAdapter.h>
#include <ui/progress/ProgressWindow.h>

#include "seal/controller/SealOperationController.h"

bool CSealOperationController::EndOperation(bool completed) {
  if (mode == SealMode_None) return true;
  COfficeDocAdapter& document = GetThreadDocContext();
  const bool updating = document.SetScreenUpdating(false);
  const std::int32_t endedMode = mode;
  ResetOperation();
  RestoreDocumentWindow();
  bool result = true;
  if (document.IsWordLike()) {
    result = FinishWordOperation(completed);
  } else if (document.IsSpreadsheetHost()) {
    result = FinishSheetOperation(completed);
  }
  CloseProgressWindow();
  if (endedMode == SealMode_PagingSeal && completed && document.IsWordLike()) {
    try {
      if (const auto last = document.GetLastShape())
        document.GetWordApplication()->GetActiveWindow()->ScrollIntoViewOf(last.Get());
    } catch (const _com_error&) {
    }
  }
  document.SetScreenUpdating(updating);
  return result;
}

bool CSealOperationController::CancelOperation() { return EndOperation(false); }

bool CSealOperationController::CompleteOperation() { return EndOperation(true); }

bool CSealOperationController::EndFailedStamp() {
  const bool reachedDocument = stampReachedDocument;
  const bool result = EndOperation(false);
  COfficeDocAdapter& document = GetThreadDocContext();
  if (!reachedDocument || !document.IsWordLike() || !IsOnProtectedDocument(document))
    return result;
  try {
    document.GetWordApplication()->GetActiveDocument()->UndoClear();
  } catch (const _com_error&) {
    // The stamp is over either way; only the undo list keeps its entries.
  }
  return result;
}

void CSealOperationController::CancelOperationOnClosingDocument(void* documentKey) {
  if (mode == SealMode_None || documentKey == nullptr || documentKey != protectedDocument) return;
  CancelOperation();
}

bool CSealOperationController::IsOnProtectedDocument(COfficeDocAdapter& document) const {
  return protectedDocument != nullptr && document.GetActiveDocumentPtr() == protectedDocument;
}

bool CSealOperationController::FinishWordOperation(bool completed) {
  COfficeDocAdapter& document = GetThreadDocContext();
  // The protection recorded is another document's: that one is gone or no
  // longer active, and this one must be neither locked nor unlocked by it.
  if (!IsOnProtectedDocument(document)) return true;
  try {
    document.ReprotectDocument(0, protectionState);
    if (!completed) return true;
    if (GetSealSettings().GetIsLockDocumentAfterSealing()) document.ProtectDocument(0);
    SetProgressWindowPercent(1.0f);
    const auto application = document.GetWordApplication();
    application->GetActiveDocument()->UndoClear();
    VARIANT direction = Word::Missing();
    application->GetSelection()->Collapse(&direction);
  } catch (const _com_error&) {
    // The window procedure that ends the operation must not let a host
    // error out; the document keeps what was done so far.
  }
  return true;
}

bool CSealOperationController::FinishSheetOperation(bool completed) {
  COfficeDocAdapter& document = GetThreadDocContext();
  if (!IsOnProtectedDocument(document)) return true;
  try {
    document.ReprotectDocument(-1, protectionState);
    if (completed && GetSealSettings().GetIsLockDocumentAfterSealing()) document.ProtectDocument(0);
  } catch (const _com_error&) {
  }
  return true;
}
