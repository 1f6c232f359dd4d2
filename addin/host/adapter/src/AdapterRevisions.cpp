// Accepting a Word-like document's revisions before a seal goes on it.
#include <foundation/logging/PerformanceProfiler.h>
#include <foundation/prompts/PromptMessenger.h>

#include "host/adapter/OfficeDocAdapter.h"

// Accepts all revisions, switches tracking off and hides the marks, between an unlock and a relock
// of the document. UnprotectDocument notes in a local record what it opened, and the normal end
// and the error path both hand that record to ReprotectDocument. A spreadsheet host gets true
// without any work.
bool COfficeDocAdapter::DocAcceptRevisions() {
  if (IsSpreadsheetHost()) return true;
  ProtectionState state;
  try {
    const auto document = ActiveWordDocument();
    if (!document) return false;
    GetPerformanceProfiler().Start("DocAcceptRevisions UnlockDocument begin ");
    // An unprotected document skips the unlock and leaves the record empty, which makes the later
    // relock do nothing.
    if (document->GetProtectionType() != -1 && !UnprotectDocument(0, state, false)) {
      ShowErrorPrompt(6);
      return false;
    }
    Word::detail::Check(document->AcceptAllRevisions());
    Word::detail::Check(document->put_TrackRevisions(VARIANT_FALSE));
    GetPerformanceProfiler().Start("DocAcceptRevisions UnlockDocument end ");
    // A document can be open without a window, and then there is no view to change.
    if (wordApplication_->GetWindows()->GetCount() > 0) {
      const auto window = wordApplication_->GetActiveWindow();
      Word::detail::Check(window->GetView()->put_ShowRevisionsAndComments(VARIANT_FALSE));
      Word::detail::Check(window->GetActivePane()->GetView()->put_DisplayPageBoundaries(VARIANT_TRUE));
    }
    GetPerformanceProfiler().Start("DocAcceptRevisions ShowRevisionsAndComments end ");
    ReprotectDocument(0, state);
    return true;
  } catch (const _com_error&) {
    // What was unlocked is locked again on this path too.
    try {
      ReprotectDocument(0, state);
    } catch (const _com_error&) {
    }
    return false;
  }
}
