// What every test process gets from the shared test main.
#pragma once

#include <filesystem>

namespace winsim::testing {

// The process's own folder: "machine" is the simulated machine (WINSIM_ROOT),
// "tmp" the user's temporary folder (TMPDIR). Removed after the run unless
// WINSIM_KEEP_SANDBOX is set.
const std::filesystem::path& Sandbox();

}  // namespace winsim::testing
