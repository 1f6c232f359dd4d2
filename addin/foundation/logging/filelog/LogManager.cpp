/*
 * Gives a thread's manager its spdlog file logger, under a name built from the time, process id,
 * thread id and a sequence number. OpenLogFile composes that name and stores the new logger in the
 * manager, from which the line writer fetches it.
 */
#include "foundation/logging/LogManager.h"

#include <ctime>
#include <exception>

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>

#include <foundation/ThreadInstanceRegistry.h>
#include <foundation/text/StringUtility.h>
#include <windows.h>
#include <winsim/machine.h>

CLogManagerImpl::CLogManagerImpl() = default;
CLogManagerImpl::~CLogManagerImpl() = default;

void CLogManagerImpl::OpenLogFile(std::string folder, std::string name) {
  const CStringUtility& text = GetStringUtility();
  const std::string timeText = text.FormatTimeCompact(std::time(nullptr));
  const std::string id = text.FormatString("%s_%d_%lu", timeText.c_str(), static_cast<int>(GetCurrentProcessId()),
                                           static_cast<unsigned long>(GetCurrentThreadId()));
  // Two opens within the same second on one thread give the same id, so the files end in _0 and _1
  // and the second open does not truncate the first. A new second starts again at 0.
  if (id == lastId_) {
    ++sequence_;
  } else {
    lastId_ = id;
    sequence_ = 0;
  }
  const std::string path = text.FormatString("%s\\%s_%s_%ld.log", folder.c_str(), name.c_str(), id.c_str(),
                                             static_cast<long>(sequence_));
  const std::string loggerName = text.FormatString("%s_%ld", id.c_str(), static_cast<long>(sequence_));
  try {
    // Unregistered: the process's spdlog registry is shared with every other
    // module that uses the library.
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(winsim::ToHostPath(std::string_view(path)).string(),
                                                                     /*truncate=*/true);
    auto logger = std::make_shared<spdlog::logger>(loggerName, std::move(sink));
    logger->set_level(spdlog::level::debug);
    // Stored only after the sink has opened its file; if that throws, a logger from an earlier
    // open stays in use.
    logger_ = std::move(logger);
  } catch (const std::exception&) {
    // "Failed opening file ...": the thread's lines are dropped, the add-in goes on.
  }
}

CLogManagerImpl& GetThreadLogManager() { return GetThreadInstanceOf<CLogManagerImpl>(); }
