#include "office_log.h"

#include <memory>

#include <spdlog/sinks/stdout_sinks.h>

namespace winsim::office {

spdlog::logger& Log() {
  // Unregistered: the process may hold other modules' loggers of any name.
  static auto* const logger = [] {
    auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    auto* made = new spdlog::logger("winsim-office", sink);
    made->set_pattern("winsim-office: %v");
    return made;
  }();
  return *logger;
}

}  // namespace winsim::office
