// The card library's own log: errors go to standard error, so a caller that
// steps outside what the card models sees why.
#pragma once

#include <spdlog/logger.h>

namespace swsds {
spdlog::logger& CardLog();
}
