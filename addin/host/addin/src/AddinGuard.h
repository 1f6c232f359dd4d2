// The guard of the add-in object's entry points: whatever the body throws (a
// host error as _com_error, any C++ exception) is logged by the host-call
// guard with the entry's name and the entry answers its neutral result, so
// nothing thrown ever reaches the host's own code.
#pragma once

#include <utility>

#include "seal/refresh/HostCallGuard.h"
#include "unknwn.h"

// Runs body (answering an HRESULT); on a throw answers neutral.
template <class Body>
HRESULT GuardEntry(const char* entry, HRESULT neutral, Body&& body) noexcept {
  HRESULT result = neutral;
  try {
    RunGuardedStep(entry, [&] { result = std::forward<Body>(body)(); });
  } catch (...) {
    // Only the log line itself could have failed.
    result = neutral;
  }
  return result;
}

// The same for an entry with no result (event handlers, callbacks).
template <class Body>
void GuardCall(const char* entry, Body&& body) noexcept {
  GuardEntry(entry, S_OK, [&] {
    std::forward<Body>(body)();
    return S_OK;
  });
}
