// The stand-in's log: one line on stderr whenever a caller steps outside
// what the GDI stand-in models.
#pragma once

#include <spdlog/logger.h>

namespace winsim::gdi {

spdlog::logger& Log();

}  // namespace winsim::gdi
