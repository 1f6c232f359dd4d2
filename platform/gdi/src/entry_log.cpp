/*
 * Connects LoggedEntry to the shared recorder: a planned fault is asked for before the body runs,
 * and the outermost call's outcome is recorded.
 */
#include "entry_log.h"

#include "gdi_log.h"
#include "winsim/test_controls.h"

namespace winsim::gdi {

std::optional<long> detail::PlannedFault(const char* function) {
  const auto code = StandInRecorder<testing::Call, long>().Fault(function);
  if (code) Log().warn("{} fails with {:#x} (test fault)", function, *code);
  return code;
}

void detail::Record(testing::Call call) { StandInRecorder<testing::Call, long>().Record(std::move(call)); }

WINSIM_DEFINE_TEST_CONTROLS(long)

}  // namespace winsim::gdi
