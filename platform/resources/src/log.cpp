#include "log.h"

#include <spdlog/sinks/stdout_sinks.h>

namespace winsim::resources {

spdlog::logger& Log() {
  // Never destroyed: modules unloading at exit may still report through it.
  static spdlog::logger* const logger = [] {
    auto* created = new spdlog::logger("winsim-resources", std::make_shared<spdlog::sinks::stderr_sink_mt>());
    created->set_pattern("winsim: %v");
    created->set_level(spdlog::level::info);
    created->flush_on(spdlog::level::info);
    return created;
  }();
  return *logger;
}

}  // namespace winsim::resources
