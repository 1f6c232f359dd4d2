// The add-in's own save question when a document or workbook closes. The
// seal records are the add-in's, so the add-in asks instead of the host.
// Everything works on the document the event names, which need not be the
// active one, and a document whose save fails stays open.
#include <optional>
#include <string>

#include "EventDocument.h"
#include "foundation/logging/Log.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "host/events/HostEventHandlers.h"
#include "seal/refresh/HostCallGuard.h"
#include "host/events/MouseHook.h"
#include "seal/controller/SealOperationController.h"
#include "seal/store/SealInfoStore.h"
#include "shell/shellapi.h"
#include "win32/user.h"

namespace {

using host_events::DocumentName;
using host_events::SetCancel;
using winsim::com::Ptr;

constexpr std::int32_t kSaveAsDialog = 5;
constexpr std::int32_t kWorkbookFormatXlsx = 51;

// "是否保存对 <name> 的更改？" with Yes, No and Cancel; IDCANCEL for any
// answer the box does not offer.
int AskToSave(IDispatch* document, const char16_t* caption) {
  const std::u16string text = u"是否保存对 " + DocumentName(document) + u" 的更改？";
  const int answer = MessageBoxW(nullptr, text.c_str(), caption, MB_ICONWARNING | MB_YESNOCANCEL);
  return answer == IDYES || answer == IDNO ? answer : IDCANCEL;
}

// Closes a document whose changes are saved or dropped; the host goes with
// its last document.
void CloseWithoutQuestion(COfficeDocAdapter& adapter, IDispatch* document) {
  if (!adapter.CloseDocumentWithoutSaving(document)) WL_LOG(Warning, "the host refused to close the document");
  if (adapter.GetOpenDocumentCount() < 1) adapter.QuitHost();
}

std::u16string DocumentsFolder() {
  WCHAR folder[MAX_PATH] = {};
  // Made when missing: a fresh profile may not have it yet.
  if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_PERSONAL, TRUE)) return {};
  return folder;
}

// Takes each protected worksheet's protection off and puts it on again, as
// the add-in does around saving a workbook.
void RenewSheetProtection(COfficeDocAdapter& adapter, Excel::_Workbook& workbook) {
  const Ptr<Excel::Sheets> sheets = workbook.GetWorksheets();
  const long count = sheets->GetCount();
  for (long i = 1; i <= count; ++i) {
    Ptr<Excel::_Worksheet> sheet;
    const Ptr<IDispatch> item = sheets->GetItem(Excel::detail::Long(i));
    if (!item || item->QueryInterface(Excel::IID__Worksheet, sheet.OutVoid()) < 0) continue;
    if (adapter.IsSheetProtected(sheet.Get()) && adapter.UnprotectWorksheet(sheet.Get()))
      adapter.ProtectWorksheet(sheet.Get());
  }
}

// The Yes answer for a workbook: saved where it was, or through the host's
// Save As dialog in the documents folder when it was never saved. Nothing
// (the host's own question follows) when it cannot be saved from here.
std::optional<bool> SaveWorkbookForClose(COfficeDocAdapter& adapter, IDispatch* workbook) {
  Ptr<Excel::_Workbook> book;
  if (workbook == nullptr || workbook->QueryInterface(Excel::IID__Workbook, book.OutVoid()) < 0) return std::nullopt;
  const std::u16string path = book->GetPath();
  const bool isNew = path.empty();
  const std::u16string folder = isNew ? DocumentsFolder() : path;
  if (folder.empty()) {
    WL_LOG(Warning, "no folder to save the closing workbook in");
    return std::nullopt;
  }
  // The built-in Save As saves the active workbook: for another one the
  // host's own question (which knows the workbook) has to do.
  const Ptr<Excel::_Application> application = adapter.GetExcelApplication();
  if (isNew && !host_events::IsSameObject(book.Get(), application->GetActiveWorkbook().Get())) {
    WL_LOG(Warning, "the closing workbook was never saved and is not the active one; the host asks");
    return std::nullopt;
  }
  const std::u16string target = folder + u"\\" + book->GetName();

  const bool formerUpdating = adapter.SetScreenUpdating(false);
  bool saved = false;
  RunGuardedStep("close: protection before saving", [&] { RenewSheetProtection(adapter, *book.Get()); });
  if (isNew) {
    RunGuardedStep("close: Save As", [&] {
      VARIANT fileName{};
      fileName.vt = VT_BSTR;
      fileName.bstrVal = SysAllocStringLen(target.data(), static_cast<UINT>(target.size()));
      try {
        saved = application->GetDialogs()->GetItem(kSaveAsDialog)->DoShow(fileName,
                                                                           Excel::detail::Long(kWorkbookFormatXlsx));
      } catch (...) {
        VariantClear(&fileName);
        throw;
      }
      VariantClear(&fileName);
    });
  } else {
    saved = adapter.SaveDocument(workbook);
  }
  RunGuardedStep("close: protection after saving", [&] { RenewSheetProtection(adapter, *book.Get()); });
  adapter.SetScreenUpdating(formerUpdating);
  return saved;
}

// A seal placement set up on the closing document ends first, as a cancel
// puts it back: its document gets the protection it had, and the recorded
// protection is never put on whichever document comes next.
void EndPlacementOnClosingDocument(IDispatch* document) {
  GetThreadSealController().CancelOperationOnClosingDocument(host_events::DocumentKey(document));
}

void CloseWordDocument(IDispatch* document, VARIANT_BOOL* cancel) {
  EndPlacementOnClosingDocument(document);
  COfficeDocAdapter& adapter = GetThreadDocContext();
  const std::int32_t openBefore = adapter.GetOpenDocumentCount();
  bool cancelled = false;
  const std::optional<bool> saved = host_events::ReadSavedFlag(document);
  // An unreadable flag counts as unsaved: better one question too many.
  if (!saved || !*saved) {
    // The add-in's question replaces the host's own.
    SetCancel(cancel, true);
    switch (AskToSave(document, adapter.IsWPS() ? u"WPS 文字" : u"Microsoft Word")) {
      case IDYES:
        if (adapter.SaveDocument(document)) {
          CloseWithoutQuestion(adapter, document);
          SetCancel(cancel, false);
        } else {
          WL_LOG(Warning, "saving the closing document failed; it stays open");
          cancelled = true;
        }
        break;
      case IDNO:
        GetThreadSealInfoStore().RemoveDocumentSealsOf(host_events::DocumentKey(document));
        CloseWithoutQuestion(adapter, document);
        SetCancel(cancel, false);
        break;
      default:
        cancelled = true;
        break;
    }
  }
  if (!cancelled && openBefore == 1) RemoveMouseHook();
}

void CloseWorkbook(IDispatch* workbook, VARIANT_BOOL* cancel) {
  EndPlacementOnClosingDocument(workbook);
  COfficeDocAdapter& adapter = GetThreadDocContext();
  const std::int32_t openBefore = adapter.GetOpenDocumentCount();
  bool cancelled = false;
  const std::optional<bool> saved = host_events::ReadSavedFlag(workbook);
  // An unreadable flag lets the host close as it does.
  if (saved && !*saved) {
    switch (AskToSave(workbook, adapter.IsET() ? u"WPS 表格" : u"Microsoft Excel")) {
      case IDNO:
        adapter.SetDocumentSaved(workbook, true);
        break;
      case IDYES: {
        const std::optional<bool> done = SaveWorkbookForClose(adapter, workbook);
        if (done && *done) {
          adapter.SetDocumentSaved(workbook, true);
        } else if (done) {
          SetCancel(cancel, true);
          cancelled = true;
        }
        break;
      }
      default:
        SetCancel(cancel, true);
        cancelled = true;
        break;
    }
  }
  if (!cancelled && openBefore == 1) RemoveMouseHook();
}

}  // namespace

void HandleDocumentBeforeClose(IDispatch* document, VARIANT_BOOL* cancel) {
  RunGuardedStep("document close", [&] { CloseWordDocument(document, cancel); });
}

void HandleWorkbookBeforeClose(IDispatch* workbook, VARIANT_BOOL* cancel) {
  RunGuardedStep("workbook close", [&] { CloseWorkbook(workbook, cancel); });
}
