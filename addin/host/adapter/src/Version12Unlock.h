// Word 12 refuses reads of a protected document that later versions allow:
// the reads of the digest, of the shape records and of page rectangles
// unprotect the document first and protect it again on every path, an
// error included.
#pragma once

#include "ScopedDocumentChanges.h"

class COfficeDocAdapter::Version12Unlock : public host_adapter::detail::ScopedUnlock {
 public:
  explicit Version12Unlock(COfficeDocAdapter& adapter) : ScopedUnlock(adapter, adapter.IsVersion12(), false) {}
};
