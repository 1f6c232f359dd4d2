// What tests read of the private-profile functions' cache: how many times
// an INI file was parsed, so a test sees that an unchanged file is answered
// from the cache and a changed one parsed again. Production code never
// includes this header.
#pragma once

#include <cstdint>

namespace winsim::testing {

// INI files parsed by this process so far.
std::uint64_t ProfileParseCount();

}  // namespace winsim::testing
