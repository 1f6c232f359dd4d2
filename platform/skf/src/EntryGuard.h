// What every entry of the soft keys does around its own work: answers an
// injected fault instead of working, turns anything thrown into
// SAR_UNKNOWNERR, and writes its call-log line.
#pragma once

#include <json/json.h>

#include <exception>
#include <memory>
#include <string>

#include "Faults.h"
#include "Handles.h"
#include "KeyText.h"
#include "KeyStore.h"
#include "SkfLog.h"
#include "skf/skfapi.h"

namespace skf {

template <typename Body>
ULONG RunEntry(const char* entry, Json::Value& arguments, bool lengthQuery, Body&& body) noexcept {
  ULONG result = SAR_UNKNOWNERR;
  try {
    if (const auto injected = InjectedResult(entry, lengthQuery)) {
      arguments["injected"] = true;
      result = *injected;
    } else {
      result = body();
    }
  } catch (const std::exception& error) {
    LogProblem(std::string(entry) + ": unexpected exception: " + error.what());
  } catch (...) {
    LogProblem(std::string(entry) + ": unexpected exception");
  }
  try {
    AppendCall(entry, arguments, result);
  } catch (...) {
    LogProblem(std::string(entry) + ": the call was not logged");
  }
  return result;
}

// The connection behind a device handle, checked: SAR_INVALIDHANDLEERR for a
// stale handle or one of another kind, SAR_DEVICE_REMOVED when the key was
// unplugged under it. Call under the handle table's lock.
inline ULONG CheckedConnection(void* handle, std::shared_ptr<Connection>& connection) {
  connection = Handles().FindConnection(handle);
  if (connection == nullptr) return SAR_INVALIDHANDLEERR;
  if (!IsPlugged(connection->serial)) return SAR_DEVICE_REMOVED;
  return SAR_OK;
}

// A name for the call log: its text as UTF-8, null for a null pointer.
inline Json::Value NameArgument(LPCSTR name) { return name == nullptr ? Json::Value() : Json::Value(AnsiToUtf8(name)); }

}  // namespace skf
