#include <cstdarg>
#include <exception>

#include <spdlog/logger.h>

#include <foundation/text/StringUtility.h>

#include "foundation/logging/Log.h"
#include "foundation/logging/LogManager.h"

namespace {

spdlog::level::level_enum ToSpdlogLevel(std::int32_t level) {
  switch (level) {
    case 1: return spdlog::level::debug;
    case 2: return spdlog::level::info;
    case 4: return spdlog::level::warn;
    default: return spdlog::level::err;
  }
}

void WriteLogLineV(CLogManagerImpl* manager, std::int32_t level, const char* source, std::int32_t line,
                   const char* format, std::va_list arguments) {
  if (manager == nullptr || format == nullptr) return;
  spdlog::logger* logger = manager->GetLogger();
  if (logger == nullptr) return;  // only the thread that opened the log writes

  const std::string text = GetStringUtility().FormatStringV(format, arguments);

  try {
    // The composed text is an argument, never a pattern: braces stay braces.
    logger->log(ToSpdlogLevel(level), "[{} {}] {}", source != nullptr ? source : "", line, text);
    logger->flush();
  } catch (const std::exception&) {
    // A line that cannot be written must not stop the add-in.
  }
}

}  // namespace

void WriteLogLine(CLogManagerImpl* manager, std::int32_t level, const char* source, std::int32_t line,
                  const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  WriteLogLineV(manager, level, source, line, format, arguments);
  va_end(arguments);
}

void wl_log::Write(LogLevel level, const char* source, std::int32_t line, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  WriteLogLineV(&GetThreadLogManager(), static_cast<std::int32_t>(level), source, line, format, arguments);
  va_end(arguments);
}
