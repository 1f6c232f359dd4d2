/*
 * These helpers answer questions about the one document or workbook a caller hands in, without
 * asking which one is active. The three readers try the Word interface first and the Excel one
 * second, so an object that offers neither, or a null pointer, falls through to the empty answer.
 * The two property readers also turn a host COM error into that answer. The object comparison
 * stands apart and works on any COM pointers.
 */
#include "EventDocument.h"


#include "office/excel/excel.h"
#include "office/word/word.h"

namespace host_events {

namespace {

template <class T>
using Ptr = winsim::com::Ptr<T>;

template <class T>
Ptr<T> As(IDispatch* object, const IID& iid) {
  Ptr<T> typed;
  // A null object skips the query and leaves the result null, so callers need only one test.
  if (object != nullptr && object->QueryInterface(iid, typed.OutVoid()) < 0) typed.Reset();
  return typed;
}

}  // namespace

std::optional<bool> ReadSavedFlag(IDispatch* document) {
  try {
    if (const auto word = As<Word::_Document>(document, Word::IID__Document)) return word->GetSaved();
    if (const auto book = As<Excel::_Workbook>(document, Excel::IID__Workbook)) return book->GetSaved();
  } catch (const _com_error&) {
  }
  return std::nullopt;
}

std::u16string DocumentName(IDispatch* document) {
  try {
    if (const auto word = As<Word::_Document>(document, Word::IID__Document)) return word->GetName();
    if (const auto book = As<Excel::_Workbook>(document, Excel::IID__Workbook)) return book->GetName();
  } catch (const _com_error&) {
  }
  return {};
}

void* DocumentKey(IDispatch* document) {
  // The adapter keys a document by its _Document or _Workbook pointer.
  if (const auto word = As<Word::_Document>(document, Word::IID__Document))
    return static_cast<IUnknown*>(word.Get());
  if (const auto book = As<Excel::_Workbook>(document, Excel::IID__Workbook))
    return static_cast<IUnknown*>(book.Get());
  return nullptr;
}

bool IsSameObject(IUnknown* first, IUnknown* second) {
  if (first == nullptr || second == nullptr) return false;
  Ptr<IUnknown> a;
  Ptr<IUnknown> b;
  // COM guarantees a stable pointer only for IUnknown; two other interfaces of one object may
  // differ in address, so both sides are queried before comparing.
  if (first->QueryInterface(IID_IUnknown, a.OutVoid()) < 0 || second->QueryInterface(IID_IUnknown, b.OutVoid()) < 0)
    return false;
  return a.Get() == b.Get();
}

}  // namespace host_events
