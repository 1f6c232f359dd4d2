// The test controls that are not kept beside the state they drive.
#include "winsim/testing.h"

#include <cstdlib>
#include <system_error>

#include "log.h"
#include "performance_counter.h"

namespace winsim::testing {

// Uses the error_code overload, so a failure is logged and not thrown. The variable is set in
// either case, replacing any earlier value, and an existing directory is not an error.
void SetMachineRoot(const std::filesystem::path& root) {
  std::error_code error;
  std::filesystem::create_directories(root, error);
  if (error) winsim::detail::Log().error("SetMachineRoot: cannot create {}: {}", root.string(), error.message());
  setenv("WINSIM_ROOT", root.c_str(), 1);
}

// Forwards to the function of the same name in detail; the qualification keeps it from calling
// itself.
void SetPerformanceCounter(std::int64_t counts) { winsim::detail::SetPerformanceCounter(counts); }

void AdvancePerformanceCounter(std::int64_t counts) { winsim::detail::AdvancePerformanceCounter(counts); }

void UseRealPerformanceCounter() { winsim::detail::UseRealPerformanceCounter(); }

}  // namespace winsim::testing
