// The stand-in's own log: one line on stderr, prefixed "winsim: ", whenever a
// caller steps outside what the stand-in models.
#pragma once

#include <spdlog/logger.h>

namespace winsim::detail {

spdlog::logger& Log();

}  // namespace winsim::detail
