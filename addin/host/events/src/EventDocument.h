// What the handlers need of the document or workbook an event names, read
// from it directly so that a handler never mistakes the active document for
// the one the event is about.
#pragma once

#include <optional>
#include <string>

#include "oaidl.h"

namespace host_events {

// The document's (Word-like) or workbook's Saved flag; nothing when it
// cannot be read.
std::optional<bool> ReadSavedFlag(IDispatch* document);
// Its Name; empty when it cannot be read.
std::u16string DocumentName(IDispatch* document);
// The adapter's key of that document (as the record store knows it).
void* DocumentKey(IDispatch* document);
// Both are the same COM object.
bool IsSameObject(IUnknown* first, IUnknown* second);

inline void SetCancel(VARIANT_BOOL* cancel, bool value) {
  if (cancel != nullptr) *cancel = value ? VARIANT_TRUE : VARIANT_FALSE;
}

}  // namespace host_events
