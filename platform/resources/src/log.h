// The stand-in's own log: one line on stderr whenever a caller steps outside
// what it models.
#pragma once

#include <spdlog/logger.h>

namespace winsim::resources {

spdlog::logger& Log();

}  // namespace winsim::resources
