// Document and worksheet protection: unlock, remember what was unlocked,
// lock exactly that again. Protecting never fails silently: its host
// errors reach the caller.
#include <foundation/prompts/PromptMessenger.h>

#include "AdapterHelpers.h"
#include "ScopedDocumentChanges.h"
#include "host/adapter/OfficeDocAdapter.h"

using host_adapter::detail::Index;
using host_adapter::detail::ScreenUpdatingOff;

using winsim::com::Ptr;

namespace {

// Locks and unlocks the active document or worksheets with one shared password, using a
// ProtectionState as the memory between the two steps. UnprotectDocument fills it with a flag for
// each target, true where it lifted a protection, and ReprotectDocument locks just the flagged
// targets. Both calls need the same sheet selector, because flags are matched to worksheets by
// position: -1 stands for all worksheets, 0 for the active one. Unlock errors become a false
// result, while lock errors are thrown.
VARIANT Text(const std::u16string& text) {
  VARIANT v{};
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return v;
}

// The result is empty for a null pointer and for an object without the worksheet interface, such
// as a chart sheet. Callers test the pointer, so the query's own result is not needed.
Ptr<Excel::_Worksheet> AsWorksheet(const Ptr<IDispatch>& sheet) {
  Ptr<Excel::_Worksheet> worksheet;
  if (sheet) sheet->QueryInterface(Excel::IID__Worksheet, worksheet.OutVoid());
  return worksheet;
}

}  // namespace

// Word reports -1 when a document has no protection; any other value is a kind of protection.
bool COfficeDocAdapter::IsDocumentProtected(Word::_Document* document) { return document->GetProtectionType() != -1; }

bool COfficeDocAdapter::IsSheetProtected(Excel::_Worksheet* worksheet) {
  return worksheet->GetProtectContents() || worksheet->GetProtectDrawingObjects() || worksheet->GetProtectScenarios();
}

bool COfficeDocAdapter::UnprotectWordDocument(Word::_Document* document) {
  try {
    document->UnprotectWith(protectionPassword_);
    return true;
  } catch (const _com_error&) {
    return false;
  }
}

bool COfficeDocAdapter::UnprotectWorksheet(Excel::_Worksheet* worksheet) {
  // The string inside the VARIANT is owned here. A refused unlock is therefore kept in a flag, so
  // that both outcomes reach the VariantClear below.
  VARIANT password = Text(protectionPassword_);
  bool done = true;
  try {
    worksheet->DoUnprotect(password);
  } catch (const _com_error&) {
    done = false;
  }
  VariantClear(&password);
  return done;
}

bool COfficeDocAdapter::ProtectWordDocument(Word::_Document* document) {
  const std::u16string name = document->GetName();
  const std::size_t point = name.rfind(u'.');
  bool older = false;
  // The extension is compared as written, upper case: "docx" does not count.
  if (point == std::u16string::npos || name.substr(point + 1) == u"DOCX") {
    const std::u16string version = wordApplication_->GetVersion();
    int major = 0;
    // Reads the leading digits only: "16.0" stops at the point and gives 16, which selects
    // Protect2002, while "11.0" gives 11 and selects the longer Protect call.
    for (char16_t c : version) {
      if (c < u'0' || c > u'9') break;
      major = major * 10 + (c - u'0');
    }
    older = major != 11;
  }
  VARIANT none = Word::Missing();
  VARIANT password = Text(protectionPassword_);
  const HRESULT hr = older ? document->Protect2002(3, &none, &password)
                           : document->Protect(3, &none, &password, &none, &none);
  // The password is freed before the check, since a failure leaves the method there by an
  // exception.
  VariantClear(&password);
  Word::detail::Check(hr);
  return true;
}

bool COfficeDocAdapter::ProtectWorksheet(Excel::_Worksheet* worksheet) {
  // A sheet that is locked already counts as done and keeps the password it has.
  if (IsSheetProtected(worksheet)) return true;
  VARIANT password = Text(protectionPassword_);
  try {
    worksheet->DoProtect(password);
  } catch (...) {
    // Frees the password, then passes the error on, so the caller learns that the sheet was not
    // locked.
    VariantClear(&password);
    throw;
  }
  VariantClear(&password);
  // In Excel this value means that no cell can be selected while the sheet is protected.
  worksheet->PutEnableSelection(-4142);
  return true;
}

bool COfficeDocAdapter::UnprotectDocument(std::int32_t sheetSelector, ProtectionState& state, bool promptOnFailure) {
  bool result = true;
  // An old record must not survive: a flag left from an earlier call would make the relock protect
  // something that was not unlocked now.
  state.Clear();
  if (IsWordLike()) {
    state.flags.push_back(false);
    const auto document = wordApplication_->GetActiveDocument();
    if (IsDocumentProtected(document.Get())) {
      result = UnprotectWordDocument(document.Get());
      state.flags.back() = result;
    }
  } else if (IsSpreadsheetHost()) {
    ScreenUpdatingOff quiet(*this);
    try {
      const auto book = excelApplication_->GetActiveWorkbook();
      if (sheetSelector == -1) {
        const auto sheets = book->GetWorksheets();
        const long count = sheets->GetCount();
        for (long i = 1; i <= count; ++i) {
          // The flag goes in before the sheet is examined, so flag i - 1 belongs to sheet i even
          // if the sheet is skipped. With only the second of three sheets protected, the record
          // becomes false, true, false.
          state.flags.push_back(false);
          const auto sheet = AsWorksheet(sheets->GetItem(Index(i)));
          if (sheet && IsSheetProtected(sheet.Get())) {
            const bool ok = UnprotectWorksheet(sheet.Get());
            state.flags.back() = ok;
            result = result && ok;
          }
        }
      } else if (sheetSelector == 0) {
        // A chart sheet is no target: the record stays empty.
        const auto sheet = AsWorksheet(book->GetActiveSheet());
        if (sheet) state.flags.push_back(false);
        if (sheet && IsSheetProtected(sheet.Get())) {
          result = UnprotectWorksheet(sheet.Get());
          state.flags.back() = result;
        }
      }
    } catch (const _com_error&) {
      result = false;
    }
  }
  if (promptOnFailure && !result) ShowErrorPrompt(6);
  return result;
}

bool COfficeDocAdapter::ReprotectDocument(std::int32_t sheetSelector, const ProtectionState& state) {
  // An empty record means there is nothing to lock again, which is a success. The test also guards
  // the reads of flags[0] below.
  if (state.Empty()) return true;
  ScreenUpdatingOff quiet(*this);
  if (IsWordLike()) {
    if (state.flags[0]) {
      const auto document = wordApplication_->GetActiveDocument();
      // The document may have been protected again in the meantime, and then it is left as it is.
      if (!IsDocumentProtected(document.Get())) return ProtectWordDocument(document.Get());
    }
    return true;
  }
  if (!IsSpreadsheetHost()) return true;
  const auto book = excelApplication_->GetActiveWorkbook();
  if (sheetSelector == -1) {
    const auto sheets = book->GetWorksheets();
    const long count = sheets->GetCount();
    // A sheet added or removed since the unlock breaks the match by position. Three flags against
    // four sheets lock nothing and return false.
    if (state.Size() != static_cast<std::size_t>(count)) return false;
    for (long i = 1; i <= count; ++i) {
      if (!state.flags[static_cast<std::size_t>(i - 1)]) continue;
      const auto sheet = AsWorksheet(sheets->GetItem(Index(i)));
      if (sheet && !IsSheetProtected(sheet.Get())) ProtectWorksheet(sheet.Get());
    }
  } else if (sheetSelector == 0 && state.flags[0]) {
    const auto sheet = AsWorksheet(book->GetActiveSheet());
    if (sheet && !IsSheetProtected(sheet.Get())) ProtectWorksheet(sheet.Get());
  }
  return true;
}

bool COfficeDocAdapter::ProtectDocument(std::int32_t sheetSelector) {
  // Builds a record as if every target had just been unlocked and lets ReprotectDocument do the
  // work. Targets already protected are passed over there, and a chart sheet leaves the record
  // empty, which returns true.
  ProtectionState state;
  if (IsWordLike()) {
    state.flags.push_back(true);
  } else if (IsSpreadsheetHost() && sheetSelector == -1) {
    state.flags.assign(static_cast<std::size_t>(excelApplication_->GetActiveWorkbook()->GetWorksheets()->GetCount()),
                       true);
  } else if (IsSpreadsheetHost() && sheetSelector == 0) {
    if (GetActiveWorksheet()) state.flags.push_back(true);
  }
  return ReprotectDocument(sheetSelector, state);
}

bool COfficeDocAdapter::GetProtectionState(std::int32_t sheetSelector, ProtectionState& state) {
  state.Clear();
  try {
    if (IsWordLike()) {
      const auto document = ActiveWordDocument();
      if (document) state.flags.push_back(IsDocumentProtected(document.Get()));
    } else if (IsSpreadsheetHost()) {
      const auto book = excelApplication_->GetActiveWorkbook();
      if (sheetSelector == -1) {
        const auto sheets = book->GetWorksheets();
        const long count = sheets->GetCount();
        for (long i = 1; i <= count; ++i) {
          const auto sheet = AsWorksheet(sheets->GetItem(Index(i)));
          // Here a flag means protected at this moment, not unlocked by the add-in. An item that
          // is no worksheet is recorded as false, to keep the positions in step.
          state.flags.push_back(sheet && IsSheetProtected(sheet.Get()));
        }
      } else if (sheetSelector == 0) {
        const auto sheet = AsWorksheet(book->GetActiveSheet());
        if (sheet) state.flags.push_back(IsSheetProtected(sheet.Get()));
      }
    }
  } catch (const _com_error&) {
    return false;
  }
  return !state.Empty() && state.flags.back();
}
