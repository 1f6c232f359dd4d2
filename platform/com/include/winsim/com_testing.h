// Controls that tests use to drive and watch the COM runtime: live counts,
// the activation call log, faults, queued GUIDs, loaded servers and the
// thread-locale calls. Production code never includes this header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "oaidl.h"

namespace winsim::com::testing {

// What is alive now in the process.
long LiveBstrCount();
long LiveSafeArrayCount();
long LiveObjectCount();  // objects built on winsim::com::Object

// CoCreateGuid answers these first, in order.
void QueueGuid(const GUID& guid);

// Activation and registration calls, in order: function, its main argument
// as text (a CLSID, a ProgID, a path), and the HRESULT answered.
struct Call {
  std::string function;
  std::string argument;
  HRESULT result;
};
std::vector<Call> Calls();
void ClearCalls();

// The n-th call (from 1, counted from now) of one of the functions the call
// log lists fails with hr, once, or from then on.
void FailCall(const std::string& function, int nth, HRESULT hr, bool fromThenOn = false);
void ClearFaults();

// Whether COM holds the in-process server at this file loaded (a module
// that cannot really be unmapped still counts as unloaded once freed).
bool IsServerLoaded(const std::filesystem::path& file);
std::size_t LoadedServerCount();

// Every SetThreadLocale argument, in order.
std::vector<LCID> ThreadLocaleCalls();
void ClearThreadLocaleCalls();

}  // namespace winsim::com::testing
