// Screen updating and the document's saved flag, which the add-in keeps
// as the user left them around its own temporary changes.
#include "host/adapter/OfficeDocAdapter.h"

using winsim::com::Ptr;

// Reads and writes two host settings, screen updating and the saved flag, so that callers can take
// a value, work, and put it back. Each method picks the Word or Excel application by the host
// kind. Apart from GetScreenUpdating, the methods turn host errors into a return value.
bool COfficeDocAdapter::GetScreenUpdating() {
  if (IsWordLike() && wordApplication_) return wordApplication_->GetScreenUpdating();
  if (IsSpreadsheetHost() && excelApplication_) return excelApplication_->GetScreenUpdating();
  return false;
}

bool COfficeDocAdapter::SetScreenUpdating(bool on) {
  bool former = false;
  try {
    former = GetScreenUpdating();
    // A setting that already fits is not written again. The former value is returned for the
    // caller to restore, and it is false if reading it failed.
    if (former == on) return former;
    if (IsWordLike() && wordApplication_) wordApplication_->PutScreenUpdating(on);
    if (IsSpreadsheetHost() && excelApplication_) excelApplication_->PutScreenUpdating(on);
  } catch (const _com_error&) {
  }
  return former;
}

bool COfficeDocAdapter::GetDocumentSaved(bool& saved) {
  try {
    // Without an open document there is no flag to read, and the caller's variable keeps its
    // value.
    if (GetOpenDocumentCount() < 1) return false;
    if (IsWordLike()) {
      saved = wordApplication_->GetActiveDocument()->GetSaved();
    } else {
      saved = excelApplication_->GetActiveWorkbook()->GetSaved();
    }
    return true;
  } catch (const _com_error&) {
    return false;
  }
}

bool COfficeDocAdapter::SetDocumentSaved(IDispatch* document, bool saved) {
  if (document == nullptr) return false;
  try {
    if (IsWordLike()) {
      Ptr<Word::_Document> doc;
      // The caller passes a plain IDispatch, so an object that is not a document of this host is
      // turned away with false.
      if (document->QueryInterface(Word::IID__Document, doc.OutVoid()) < 0) return false;
      doc->PutSaved(saved);
    } else {
      Ptr<Excel::_Workbook> book;
      if (document->QueryInterface(Excel::IID__Workbook, book.OutVoid()) < 0) return false;
      book->PutSaved(saved);
    }
    return true;
  } catch (const _com_error&) {
    return false;
  }
}

bool COfficeDocAdapter::RestoreDocumentSaved(bool saved) {
  try {
    if (GetOpenDocumentCount() < 1) return false;
    if (IsWordLike()) {
      SetDocumentSaved(wordApplication_->GetActiveDocument().Get(), saved);
    } else {
      SetDocumentSaved(excelApplication_->GetActiveWorkbook().Get(), saved);
    }
    return true;
  } catch (const _com_error&) {
    return false;
  }
}
