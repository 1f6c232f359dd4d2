// The test controls' side of the version functions: planned faults and the
// call log (winsim/version_testing.h reads them back).
#pragma once

#include <optional>

#include "winsim/version_testing.h"

namespace winsim::version::detail {

// The code this call of `function` is to fail with, if a test planned one.
std::optional<DWORD> PlannedFault(const char* function);
void Record(testing::Call call);

}  // namespace winsim::version::detail
