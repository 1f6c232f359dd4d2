// The client library's own diagnostics: calls outside what it supports and
// failed transfers go to the standard error output.
#pragma once

#include <spdlog/logger.h>

namespace movra::http {

spdlog::logger& ClientLog();

}  // namespace movra::http
