// The document engine's log: one line on stderr whenever a file or a caller
// steps outside what the engine models (an element it keeps but does not
// read, a cell type it reads as empty).
#pragma once

#include <spdlog/logger.h>

namespace winsim::office {

spdlog::logger& Log();

}  // namespace winsim::office
