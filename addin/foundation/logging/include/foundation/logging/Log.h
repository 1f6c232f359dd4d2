// The one way the add-in writes its diagnostic log:
//
//   WL_LOG(Warning, "store refused [%s]", name.c_str());
//
// The line goes to the calling thread's log manager at the level named, with
// its source and line filled in: the source is the file's own name, unless
// the file declares once, with WL_LOG_SOURCE("CSealInfoStore"), the name its
// lines have always carried. WL_LOG_AT is for the few lines whose number is
// part of their known text rather than this file's line. Source files only:
// the file's source lives in its unnamed namespace, which a header would
// share with every file that includes it.
#pragma once

#include <cstdint>

#include "foundation/logging/LogManager.h"

// The levels WriteLogLine tells apart; any other number is written as an error.
enum class LogLevel : std::int32_t { Debug = 1, Info = 2, Error = 3, Warning = 4 };

namespace wl_log {

// The file name of a path, without its folders.
constexpr const char* FileNameOf(const char* path) {
  const char* name = path;
  for (const char* at = path; *at != '\0'; ++at) {
    if (*at == '/' || *at == '\\') name = at + 1;
  }
  return name;
}

// WriteLogLine on the calling thread's log manager.
void Write(LogLevel level, const char* source, std::int32_t line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

}  // namespace wl_log

namespace {

// The source this file's lines carry; null: the file's own name. One per
// translation unit, as it lives in the unnamed namespace.
template <int = 0>
struct FileLogSource {
  static constexpr const char* name = nullptr;
};

}  // namespace

// At file scope, before the file's first WL_LOG.
#define WL_LOG_SOURCE(text)                   \
  namespace {                                 \
  template <>                                 \
  struct FileLogSource<0> {                   \
    static constexpr const char* name = text; \
  };                                          \
  }

#define WL_LOG_AT(level, line, ...)                                                                                  \
  ::wl_log::Write(::LogLevel::level,                                                                                 \
                  FileLogSource<>::name != nullptr ? FileLogSource<>::name : ::wl_log::FileNameOf(__FILE__), (line), \
                  __VA_ARGS__)

#define WL_LOG(level, ...) WL_LOG_AT(level, __LINE__, __VA_ARGS__)
