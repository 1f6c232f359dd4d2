// The open documents: their count and keys, the values kept per document,
// saving, closing and quitting.
#include <foundation/text/StringUtility.h>

#include <windows.h>

#include "win32/process_exit.h"

#include "host/adapter/OfficeDocAdapter.h"

using winsim::com::Ptr;

namespace {

VARIANT ShortArg(short value) {
  VARIANT v{};
  v.vt = VT_I2;
  v.iVal = value;
  return v;
}

VARIANT BoolArg(bool value) {
  VARIANT v{};
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

}  // namespace

std::int32_t COfficeDocAdapter::GetOpenDocumentCount() {
  if (IsWordLike()) return wordApplication_ ? wordApplication_->GetDocuments()->GetCount() : 0;
  return excelApplication_ ? excelApplication_->GetWorkbooks()->GetCount() : 0;
}

// Word raises when no document is open, so the count is asked first.
Ptr<Word::_Document> COfficeDocAdapter::ActiveWordDocument() {
  if (!IsWordLike() || !wordApplication_ || wordApplication_->GetDocuments()->GetCount() < 1) return {};
  return wordApplication_->GetActiveDocument();
}

Ptr<Excel::_Workbook> COfficeDocAdapter::ActiveWorkbook() {
  if (!IsSpreadsheetHost() || !excelApplication_) return {};
  return excelApplication_->GetActiveWorkbook();
}

void* COfficeDocAdapter::GetActiveDocumentPtr() {
  IUnknown* document = nullptr;
  if (IsWordLike()) {
    document = ActiveWordDocument().Get();
  } else {
    document = ActiveWorkbook().Get();
  }
  StateOf(document);
  return document;
}

COfficeDocState* COfficeDocAdapter::GetActiveDocState() {
  return StateOf(static_cast<IUnknown*>(GetActiveDocumentPtr()));
}

void* COfficeDocAdapter::GetWorksheetPtr(const std::string& sheetName) {
  if (!IsSpreadsheetHost()) return nullptr;
  return FindWorksheetByName(sheetName).Get();
}

void COfficeDocAdapter::SetDocStateValue(const std::string& key, std::int32_t value) {
  if (!IsWordLike()) return;
  if (COfficeDocState* state = GetActiveDocState()) state->stateValues[key] = value;
}

std::int32_t COfficeDocAdapter::GetDocStateValue(const std::string& key) {
  if (!IsWordLike()) return -1;
  const COfficeDocState* state = GetActiveDocState();
  if (state == nullptr) return -1;
  const auto it = state->stateValues.find(key);
  return it == state->stateValues.end() ? -1 : it->second;
}

void COfficeDocAdapter::EraseDocStateValue(const std::string& key) {
  if (!IsWordLike()) return;
  if (COfficeDocState* state = GetActiveDocState()) state->stateValues.erase(key);
}

bool COfficeDocAdapter::SaveDocument(IDispatch* document) {
  try {
    if (IsWordLike()) {
      Ptr<Word::_Document> doc;
      if (document == nullptr || document->QueryInterface(Word::IID__Document, doc.OutVoid()) < 0) return false;
      doc->SaveDocument();
    } else {
      Ptr<Excel::_Workbook> book;
      if (document == nullptr || document->QueryInterface(Excel::IID__Workbook, book.OutVoid()) < 0) return false;
      book->DoSave();
    }
    return true;
  } catch (const _com_error&) {
    return false;
  }
}

bool COfficeDocAdapter::SaveActiveDocument() {
  try {
    if (GetOpenDocumentCount() < 1) return false;
    if (IsWordLike()) return SaveDocument(wordApplication_->GetActiveDocument().Get());
    return SaveDocument(excelApplication_->GetActiveWorkbook().Get());
  } catch (const _com_error&) {
    return false;
  }
}

bool COfficeDocAdapter::CloseDocumentWithoutSaving(IDispatch* document) {
  try {
    if (IsWordLike()) {
      Ptr<Word::_Document> doc;
      if (document == nullptr || document->QueryInterface(Word::IID__Document, doc.OutVoid()) < 0) return false;
      doc->PutSaved(true);
      doc->CloseDocument(ShortArg(0));
    } else {
      Ptr<Excel::_Workbook> book;
      if (document == nullptr || document->QueryInterface(Excel::IID__Workbook, book.OutVoid()) < 0) return false;
      book->PutSaved(true);
      book->DoClose(BoolArg(false));
    }
    return true;
  } catch (const _com_error&) {
    return false;
  }
}

bool COfficeDocAdapter::CloseActiveDocument() {
  try {
    if (GetOpenDocumentCount() < 1) return false;
    const bool closed = IsWordLike() ? CloseDocumentWithoutSaving(wordApplication_->GetActiveDocument().Get())
                                     : CloseDocumentWithoutSaving(excelApplication_->GetActiveWorkbook().Get());
    if (GetOpenDocumentCount() < 1) QuitHost();
    return closed;
  } catch (const _com_error&) {
    return false;
  }
}

void COfficeDocAdapter::QuitHost() {
  try {
    if (IsWordLike() && wordApplication_) {
      wordApplication_->QuitApplication(ShortArg(0));
    } else if (IsSpreadsheetHost() && excelApplication_) {
      excelApplication_->DoQuit();
      ExitProcess(0);
    }
  } catch (const _com_error&) {
  }
}
