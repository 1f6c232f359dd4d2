/*
 * Routes the planned faults, the call log and the five test controls of the version functions to
 * one shared recorder.
 */
#include "VersionCalls.h"

#include "winsim/test_controls.h"

namespace winsim::version {

std::optional<DWORD> detail::PlannedFault(const char* function) {
  return StandInRecorder<testing::Call, DWORD>().Fault(function);
}

void detail::Record(testing::Call call) { StandInRecorder<testing::Call, DWORD>().Record(std::move(call)); }

WINSIM_DEFINE_TEST_CONTROLS(DWORD)

}  // namespace winsim::version
