// Moves of the Word-like selection: to a page, and to the document start.
#include "ScopedDocumentChanges.h"
#include "host/adapter/OfficeDocAdapter.h"

using host_adapter::detail::ScopedUnlock;

namespace {
constexpr long kStory = 6;  // HomeKey unit: the whole story
}  // namespace

void COfficeDocAdapter::SelectionGoToPage(Word::Selection* selection, std::int32_t page) {
  if (!IsWordLike() || selection == nullptr) return;
  selection->HomeKeyOf(kStory);
  selection->GoToPage(page);
}

void COfficeDocAdapter::MoveSelectionToStart() {
  if (!IsWordLike() || !ActiveWordDocument()) return;
  ScopedUnlock unlock(*this, true, true);
  try {
    wordApplication_->GetSelection()->HomeKeyOf(kStory);
  } catch (const _com_error&) {
    // The selection stays; the document is locked again all the same.
  }
  unlock.Relock();
}
