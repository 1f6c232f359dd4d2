// The unit's logger "both" (console and a daily file under "logs"), created
// when the module loads, level off unless someone turns it on. Every line is
// the message and a locator naming source file, operation and line. Outside
// text only ever goes in as an argument.
#pragma once

#include <spdlog/logger.h>

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace cryptounit {

spdlog::logger& UnitLogger();
void LogWithLocator(spdlog::level::level_enum level, const std::string& message, std::string_view file,
                    std::string_view operation, int line);

}  // namespace cryptounit

#define CU_LOG_AT(level, ...) \
  ::cryptounit::LogWithLocator(level, fmt::format(__VA_ARGS__), __FILE_NAME__, __func__, __LINE__)
#define CU_LOG_ERROR(...) CU_LOG_AT(spdlog::level::err, __VA_ARGS__)
#define CU_LOG_DEBUG(...) CU_LOG_AT(spdlog::level::debug, __VA_ARGS__)
