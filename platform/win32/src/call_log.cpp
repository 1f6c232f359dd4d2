/*
 * Links API entries to the test recorder: planned faults are looked up and logged there, and
 * finished calls are stored in the same recorder type.
 */
#include "call_log.h"

#include "log.h"
#include "winsim/test_controls.h"

namespace winsim {

std::optional<DWORD> detail::PlannedFault(const char* function) {
  const auto code = StandInRecorder<testing::Call, DWORD>().Fault(function);
  if (code) detail::Log().warn("{} fails with {} (test fault)", function, *code);
  return code;
}

void detail::Record(testing::Call call) { StandInRecorder<testing::Call, DWORD>().Record(std::move(call)); }

WINSIM_DEFINE_TEST_CONTROLS(DWORD)

}  // namespace winsim
