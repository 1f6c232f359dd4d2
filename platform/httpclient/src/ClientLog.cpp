#include "ClientLog.h"

#include <spdlog/sinks/stdout_sinks.h>

#include <memory>

namespace movra::http {

spdlog::logger& ClientLog() {
  // Unregistered: the process shares one spdlog, and other modules own names.
  static const std::shared_ptr<spdlog::logger> logger =
      std::make_shared<spdlog::logger>("MovraHttpClient", std::make_shared<spdlog::sinks::stderr_sink_mt>());
  return *logger;
}

}  // namespace movra::http
