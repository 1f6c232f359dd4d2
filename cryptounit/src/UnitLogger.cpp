/*
 * Builds one console-and-file logger during static initialisation and sends each located message
 * through it. UnitLogger settles on its logger at the first call and keeps it for good. A call
 * from another static initialiser, made while g_logger is still null, therefore builds a logger of
 * its own.
 */
#include "UnitLogger.h"

#include <spdlog/sinks/daily_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace cryptounit {

namespace {

std::shared_ptr<spdlog::logger> MakeLogger() {
  // With an error_code a failed folder creation does not throw while the module loads.
  std::error_code ignored;
  std::filesystem::create_directories("logs", ignored);
  std::vector<spdlog::sink_ptr> sinks;
  sinks.push_back(std::make_shared<spdlog::sinks::stdout_sink_mt>());
  try {
    // The two zeros are the rotation hour and minute, so a new file starts at midnight.
    sinks.push_back(std::make_shared<spdlog::sinks::daily_file_sink_mt>("logs/log", 0, 0));
  } catch (const spdlog::spdlog_ex&) {
    // A folder we cannot write leaves the console alone; the unit still works.
  }
  auto logger = std::make_shared<spdlog::logger>("both", sinks.begin(), sinks.end());
  logger->set_pattern("[%T.%e]  [%P]-[%t]  [%L]  %v");
  logger->set_level(spdlog::level::off);
  logger->flush_on(spdlog::level::err);
  return logger;
}

// Created while the module loads, before any export runs.
const std::shared_ptr<spdlog::logger> g_logger = MakeLogger();

}  // namespace

spdlog::logger& UnitLogger() {
  static const std::shared_ptr<spdlog::logger> fallback = g_logger ? g_logger : MakeLogger();
  return *fallback;
}

void LogWithLocator(spdlog::level::level_enum level, const std::string& message, std::string_view file,
                    std::string_view operation, int line) {
  auto& logger = UnitLogger();
  // The logging macros have formatted message before this point, so a disabled level saves only
  // the locator's formatting.
  if (!logger.should_log(level)) return;
  logger.log(level, "{}  //{}:{}()#{}.", message, file, operation, line);
}

}  // namespace cryptounit
