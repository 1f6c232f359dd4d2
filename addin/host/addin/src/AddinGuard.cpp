// Log lines of the entry guard. Logging itself must not throw out of a
// guard, so each line is written under its own catch.
#include "AddinGuard.h"

#include <string>

#include "foundation/logging/Log.h"
#include "foundation/text/StringUtility.h"

WL_LOG_SOURCE("CSealAddin")

namespace addin_guard {

void LogComError(const char* entry, const _com_error& error) noexcept {
  try {
    WL_LOG(Error, "%s: host error 0x%08X %s", entry, static_cast<unsigned>(error.Error()),
           GetStringUtility().WideToMultiByte(CP_ACP, error.ErrorMessage()).c_str());
  } catch (...) {
  }
}

void LogException(const char* entry, const std::exception& error) noexcept {
  try {
    WL_LOG(Error, "%s: exception %s", entry, error.what());
  } catch (...) {
  }
}

void LogUnknown(const char* entry) noexcept {
  try {
    WL_LOG(Error, "%s: unknown exception", entry);
  } catch (...) {
  }
}

}  // namespace addin_guard
