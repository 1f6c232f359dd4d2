// Temporary changes an adapter operation makes to the document and the host,
// each undone on every path: screen updating switched off, and protection
// removed (optionally with the saved flag kept as the user left it).
#pragma once

#include <host/adapter/ProtectionState.h>

#include "host/adapter/OfficeDocAdapter.h"

namespace host_adapter::detail {

// Screen updating off for a while, back to what it was on every path.
class ScreenUpdatingOff {
 public:
  explicit ScreenUpdatingOff(COfficeDocAdapter& adapter) : adapter_(adapter), former_(adapter.SetScreenUpdating(false)) {}
  ~ScreenUpdatingOff() { adapter_.SetScreenUpdating(former_); }
  ScreenUpdatingOff(const ScreenUpdatingOff&) = delete;
  ScreenUpdatingOff& operator=(const ScreenUpdatingOff&) = delete;

 private:
  COfficeDocAdapter& adapter_;
  bool former_;
};

// Unprotects the active document (selector 0, no prompt) and protects
// exactly that again. Relock() does it on the normal path and lets a
// protect error reach the caller; an early exit (an error on the way) locks
// again in the destructor, where an error can only be dropped. With
// keepSaved, the document's saved flag is put back after the lock.
class ScopedUnlock {
 public:
  ScopedUnlock(COfficeDocAdapter& adapter, bool active, bool keepSaved) : adapter_(adapter), active_(active) {
    if (!active_) return;
    keepSaved_ = keepSaved && adapter_.GetDocumentSaved(saved_);
    adapter_.UnprotectDocument(0, state_, false);
  }
  ~ScopedUnlock() {
    try {
      Relock();
    } catch (const _com_error&) {
      // The document stays as the host left it.
    }
  }
  ScopedUnlock(const ScopedUnlock&) = delete;
  ScopedUnlock& operator=(const ScopedUnlock&) = delete;

  void Relock() {
    if (!active_) return;
    active_ = false;
    adapter_.ReprotectDocument(0, state_);
    if (keepSaved_) adapter_.RestoreDocumentSaved(saved_);
  }

 private:
  COfficeDocAdapter& adapter_;
  bool active_;
  bool keepSaved_ = false;
  bool saved_ = false;
  ProtectionState state_;
};

}  // namespace host_adapter::detail
