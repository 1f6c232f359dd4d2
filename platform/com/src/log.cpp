#include "log.h"

#include <memory>

#include <spdlog/sinks/stdout_sinks.h>

namespace winsim::com::detail {

spdlog::logger& Log() {
  // Unregistered and never destroyed: servers unloading at exit may still
  // report through it, and the process may hold other loggers of any name.
  static auto* const logger = [] {
    auto* made = new spdlog::logger("winsim-com", std::make_shared<spdlog::sinks::stderr_sink_mt>());
    made->set_pattern("winsim-com: %v");
    made->flush_on(spdlog::level::info);
    return made;
  }();
  return *logger;
}

}  // namespace winsim::com::detail
