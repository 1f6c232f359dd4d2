// The tick count: follows the monotonic clock until a test sets it; from
// then on it stands still until set or advanced again (timers follow it).
#pragma once

#include <cstdint>

namespace winsim::detail {

std::uint64_t TickCountNow();

}  // namespace winsim::detail
