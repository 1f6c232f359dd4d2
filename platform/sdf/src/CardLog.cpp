/*
 * One logger serves the whole library; it is built on first use and drops messages below warning
 * level.
 */
#include "CardLog.h"

#include <spdlog/sinks/stdout_sinks.h>

#include <memory>

namespace swsds {

spdlog::logger& CardLog() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto created = std::make_shared<spdlog::logger>("swsds", std::make_shared<spdlog::sinks::stderr_sink_mt>());
    created->set_level(spdlog::level::warn);
    return created;
  }();
  return *logger;
}

}  // namespace swsds
