// The add-in's own diagnostic log: one CLogManagerImpl per thread; only the
// thread that opened a file (the host's UI thread) writes lines, every other
// thread's lines are dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace spdlog {
class logger;
}

class CLogManagerImpl {
 public:
  CLogManagerImpl();
  ~CLogManagerImpl();
  CLogManagerImpl(const CLogManagerImpl&) = delete;
  CLogManagerImpl& operator=(const CLogManagerImpl&) = delete;

  // Opens "<folder>\<name>_<yyyymmddhhmmss>_<pid>_<tid>_<sequence>.log",
  // truncating a file of that name. The folder is ANSI text and must exist.
  // A failure leaves the manager without a logger; nothing is reported.
  void OpenLogFile(std::string folder, std::string name);

  // The logger that OpenLogFile made, or null.
  spdlog::logger* GetLogger() const { return logger_.get(); }

 private:
  std::shared_ptr<spdlog::logger> logger_;
  std::int32_t sequence_ = 0;
  std::string lastId_;
};

// The calling thread's log manager, made on first use and never destroyed.
CLogManagerImpl& GetThreadLogManager();

// Formats the line printf-style and writes "[<source> <line>] <text>" at the
// level: 1 debug, 2 info, 4 warning, anything else error. Dropped when the
// manager has no file. Pass outside text as an argument ("%s"), never as the
// format.
void WriteLogLine(CLogManagerImpl* manager, std::int32_t level, const char* source, std::int32_t line,
                  const char* format, ...) __attribute__((format(printf, 5, 6)));
