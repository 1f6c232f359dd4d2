// Word 12 refuses reads of a protected document that later versions allow:
// the reads of the digest and of the shape records unprotect the document
// first and protect it again on every path, an error included.
#pragma once

#include <seal/adapter/ProtectionState.h>

#include "host/adapter/OfficeDocAdapter.h"

class COfficeDocAdapter::Version12Unlock {
 public:
  explicit Version12Unlock(COfficeDocAdapter& adapter) : adapter_(adapter), active_(adapter.IsVersion12()) {
    if (active_) adapter_.UnprotectDocument(0, state_, false);
  }
  ~Version12Unlock() {
    if (!active_) return;
    try {
      adapter_.ReprotectDocument(0, state_);
    } catch (const _com_error&) {
      // A destructor cannot pass the error on; the document stays as the
      // host left it.
    }
  }
  Version12Unlock(const Version12Unlock&) = delete;
  Version12Unlock& operator=(const Version12Unlock&) = delete;

 private:
  COfficeDocAdapter& adapter_;
  bool active_;
  ProtectionState state_;
};
