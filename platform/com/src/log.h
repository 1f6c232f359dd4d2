// The COM runtime's log: one line on stderr, prefixed "winsim-com: ",
// whenever a caller steps outside what the runtime models or a call fails
// in a way a person should see.
#pragma once

#include <spdlog/logger.h>

namespace winsim::com::detail {

spdlog::logger& Log();

}  // namespace winsim::com::detail
