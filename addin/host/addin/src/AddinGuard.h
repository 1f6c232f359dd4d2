// The one guard of the add-in's entry points: whatever the body throws (a
// host error as _com_error, any C++ exception) is logged with the entry's
// name and becomes the entry's neutral result, so nothing thrown ever
// reaches the host's own code.
#pragma once

#include <exception>
#include <utility>

#include "comdef.h"

namespace addin_guard {

void LogComError(const char* entry, const _com_error& error) noexcept;
void LogException(const char* entry, const std::exception& error) noexcept;
void LogUnknown(const char* entry) noexcept;

}  // namespace addin_guard

// Runs body (answering an HRESULT); on a throw answers neutral.
template <class Body>
HRESULT GuardEntry(const char* entry, HRESULT neutral, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const _com_error& error) {
    addin_guard::LogComError(entry, error);
  } catch (const std::exception& error) {
    addin_guard::LogException(entry, error);
  } catch (...) {
    addin_guard::LogUnknown(entry);
  }
  return neutral;
}

// The same for an entry with no result (event handlers, callbacks).
template <class Body>
void GuardCall(const char* entry, Body&& body) noexcept {
  GuardEntry(entry, S_OK, [&] {
    std::forward<Body>(body)();
    return S_OK;
  });
}
