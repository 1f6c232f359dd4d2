/*
 * Runs a callable and logs whatever it throws under the caller's label; the caller gets no result
 * and carries on after a failure.
 */
#include "seal/refresh/HostCallGuard.h"

#include <exception>

#include "comdef.h"
#include "foundation/logging/Log.h"

void RunGuardedStep(const char* what, const std::function<void()>& step) {
  try {
    step();
  } catch (const _com_error& error) {
    WL_LOG(Error, "%s: host error 0x%08X", what, static_cast<unsigned>(error.Error()));
  } catch (const std::exception& error) {
    WL_LOG(Error, "%s: %s", what, error.what());
  } catch (...) {
    WL_LOG(Error, "%s failed", what);
  }
}
