// Views, zoom, the checks before a seal operation and the seal cursor.
#include <algorithm>

#include <foundation/prompts/PromptMessenger.h>
#include <foundation/settings/SealConfig.h>

#include <windows.h>

#include "host/adapter/OfficeDocAdapter.h"

using winsim::com::Ptr;

// Decides whether a seal operation may start, and manages view, zoom, undo and cursor around it.
// The checks pass a code along: DocumentPreCheck gives 2 for a Word-like document and 3 for a
// spreadsheet, and RunModePreCheck takes 2 through CheckLockable and 3 through CheckEditable. The
// end is 0 for ready or 1 for refused. View settings are saved in the active document's state and
// restored from there once.
std::int32_t COfficeDocAdapter::DocumentPreCheck(bool showPrompts, bool pagingSeal) {
  if (IsSpreadsheetHost()) return 3;
  try {
    if (!ActiveWordDocument()) {
      if (showPrompts) ShowPromptText(u"获取文档失败");
      return 1;
    }
    const std::int32_t pages = GetPageCount();
    if (pages == 0) {
      if (showPrompts) ShowPromptText(u"签章检查失败");
      return 1;
    }
    if (pagingSeal && pages < 2) {
      if (showPrompts) ShowErrorPrompt(3);
      return 1;
    }
    return 2;
  } catch (const _com_error&) {
    if (showPrompts) ShowPromptText(u"签章检查失败");
    return 1;
  }
}

std::int32_t COfficeDocAdapter::RunModePreCheck(std::int32_t code, ProtectionState& state) {
  // The order matters: a passed lock check returns 3, which the next line picks up. A code of 1
  // matches neither test and comes back unchanged.
  if (code == 2) code = CheckLockable(state);
  if (code == 3) code = CheckEditable();
  return code;
}

std::int32_t COfficeDocAdapter::CheckLockable(ProtectionState& state) {
  if (IsSpreadsheetHost()) return 3;
  const CSealConfig& settings = GetSealSettings();
  // If neither setting is on, the document need not be unlocked here, so the lock check is
  // skipped.
  if (!settings.GetIsAcceptRevisions() && !settings.GetIsLockDocumentAfterSealing()) return 3;
  if (!UnprotectDocument(0, state, false)) {
    ShowErrorPrompt(6);
    return 1;
  }
  if (settings.GetIsLockDocumentAfterSealing()) {
    // A trial lock: it shows before the sealing that the document can be locked afterwards.
    if (!ProtectDocument(0)) {
      ShowErrorPrompt(7);
      return 1;
    }
    // UnprotectDocument clears the record it is given, so the trial uses one of its own. For a
    // document that was open at first, state holds false; reusing it here would turn that into
    // true, and a later relock would protect the document.
    ProtectionState local;
    UnprotectDocument(0, local, false);
  }
  return 3;
}

std::int32_t COfficeDocAdapter::CheckEditable() {
  if (IsWordLike()) return GetOpenDocumentCount() > 0 ? 0 : 1;
  try {
    // A chart sheet takes no seal; it is answered as a sheet in edit mode.
    const auto sheet = GetActiveWorksheet();
    if (!sheet) {
      ShowErrorPrompt(8);
      return 1;
    }
    const std::u16string name = sheet->GetName();
    bool saved = false;
    // Writing the name can mark the workbook as changed, so the saved flag is read first and put
    // back whether or not the write succeeds.
    const bool known = GetDocumentSaved(saved);
    BSTR text = SysAllocStringLen(name.data(), static_cast<UINT>(name.size()));
    // The sheet gets its own name again, which changes nothing but shows whether the host accepts
    // edits now. The result comes back as an HRESULT, so the string is freed on failure too.
    const HRESULT written = sheet->put_Name(text);
    SysFreeString(text);
    if (known) RestoreDocumentSaved(saved);
    if (FAILED(written)) {
      ShowErrorPrompt(8);
      return 1;
    }
    // Selects the top left cell of the visible range, so the view need not scroll.
    excelApplication_->GetActiveWindow()->GetVisibleRange()->GetCells()->GetItem(1, 1)->DoSelect();
    return 0;
  } catch (const _com_error&) {
    ShowErrorPrompt(8);
    return 1;
  }
}

std::int32_t COfficeDocAdapter::GetWordViewType() {
  if (!IsWordLike()) return 1;
  try {
    return static_cast<std::int32_t>(wordApplication_->GetActiveWindow()->GetActivePane()->GetView()->GetType());
  } catch (const _com_error&) {
    return 1;
  }
}

bool COfficeDocAdapter::SetWordViewType(std::int32_t viewType) {
  if (!IsWordLike()) return true;
  try {
    wordApplication_->GetActiveWindow()->GetActivePane()->GetView()->PutType(viewType);
    return true;
  } catch (const _com_error&) {
    return false;
  }
}

void COfficeDocAdapter::SetZoomPercent(std::int32_t percent) {
  try {
    if (IsWordLike()) {
      // Without a window there is no pane whose zoom could be set.
      if (wordApplication_->GetWindows()->GetCount() < 1) return;
      wordApplication_->GetActiveWindow()->GetActivePane()->GetView()->GetZoom()->PutPercentage(percent);
    } else if (IsSpreadsheetHost()) {
      if (excelApplication_->GetWindows()->GetCount() < 1) return;
      const auto window = excelApplication_->GetActiveWindow();
      Excel::detail::Check(window->put_Zoom(percent), window.Get(), Excel::IID_Window);
    }
  } catch (const _com_error&) {
  }
}

namespace {

Ptr<Word::Zoom> PaneZoom(Word::_Application& application, std::int32_t viewType) {
  return application.GetActiveWindow()->GetActivePane()->GetZooms()->GetItem(viewType);
}

}  // namespace

std::int32_t COfficeDocAdapter::GetZoomPageColumns() {
  if (!IsWordLike()) return 0;
  return static_cast<std::int32_t>(PaneZoom(*wordApplication_.Get(), GetWordViewType())->GetPageColumns());
}

std::int32_t COfficeDocAdapter::SetPaneZoom(std::int32_t pageColumns, std::int32_t percent) {
  if (!IsWordLike()) return 0;
  const auto zoom = PaneZoom(*wordApplication_.Get(), GetWordViewType());
  const auto former = static_cast<std::int32_t>(zoom->GetPageColumns());
  try {
    // At most 80 columns are asked for: 100 becomes 80. The two writes have separate try blocks,
    // so a refused column count does not stop the percentage.
    zoom->PutPageColumns(std::min(pageColumns, 80));
  } catch (const _com_error&) {
  }
  try {
    zoom->PutPercentage(percent);
  } catch (const _com_error&) {
  }
  return former;
}

void COfficeDocAdapter::SaveViewSettings() {
  COfficeDocState* state = GetActiveDocState();
  if (state == nullptr) return;
  if (IsSpreadsheetHost()) {
    state->savedViewType = 0;
    state->savedPageColumns = 1;
    return;
  }
  state->savedViewType = GetWordViewType();
  state->savedPageColumns = GetZoomPageColumns();
}

void COfficeDocAdapter::RestoreViewSettings() {
  if (!IsWordLike()) return;
  COfficeDocState* state = GetActiveDocState();
  if (state == nullptr) return;
  // The user changed the view meanwhile: theirs stays.
  if (state->savedViewType != GetWordViewType() || state->savedPageColumns == -1) return;
  SetWordViewType(state->savedViewType);
  SetPaneZoom(state->savedPageColumns, 100);
  SetZoomPercent(100);
  // Marks the saved settings as used. Another restore then returns early until SaveViewSettings
  // runs again.
  state->savedPageColumns = -1;
}

void COfficeDocAdapter::ExitFormsDesignMode() {
  const auto document = ActiveWordDocument();
  if (!document) return;
  VARIANT_BOOL design = VARIANT_FALSE;
  Word::detail::Check(document->get_FormsDesign(&design));
  // The host offers a toggle here, so the mode is read first; toggling blindly would switch design
  // mode on when it was off.
  if (design != VARIANT_FALSE) Word::detail::Check(document->ToggleFormsDesign());
}

void COfficeDocAdapter::ClearUndo() {
  const auto document = ActiveWordDocument();
  if (document) Word::detail::Check(document->UndoClear());
}

void COfficeDocAdapter::SetSealCursor(HCURSOR cursor) {
  // The adapter owns the cursor it holds and destroys it when another one, or null, takes its
  // place. Setting the same handle again must not destroy it, as it stays in use.
  if (sealCursor_ != nullptr && sealCursor_ != cursor) DestroyIcon(sealCursor_);
  sealCursor_ = cursor;
}

void COfficeDocAdapter::ApplySealCursor() const {
  // SetCursor with null would remove the cursor from the screen, so without a seal cursor the
  // present one stays.
  if (sealCursor_ != nullptr) SetCursor(sealCursor_);
}
