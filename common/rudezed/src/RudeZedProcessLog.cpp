/*
 * Holds the process's one log behind an atomic pointer. The first successful initialisation
 * publishes it under a mutex and later ones change nothing, while readers just load the pointer. A
 * write that finds no log prints a hint, sets up a default log named after the running module and
 * throws if that fails too.
 */
#include "common/rudezed/RudeZedProcessLog.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include <common/files/FileHelpers.h>

namespace rudezed {
namespace {

// Published once, fully set up; readers never take the mutex.
std::atomic<HLogFile*> g_processLog{nullptr};
std::mutex g_initMutex;

}  // namespace

void InitProcessLog(const std::string& folder, const std::string& name) {
  if (g_processLog.load(std::memory_order_acquire) != nullptr) return;
  std::lock_guard<std::mutex> lock(g_initMutex);
  // Another thread may have published its log while this one waited, so the pointer is read again.
  if (g_processLog.load(std::memory_order_relaxed) != nullptr) return;
  auto log = std::make_unique<HLogFile>();
  // A log that fails to start is freed here, and the next call can try again.
  if (!log->Init(folder, name, kWriteAtOnce, kCount, kMinLevel, kOutput)) return;
  g_processLog.store(log.release(), std::memory_order_release);  // kept until the process ends
}

void InitDefaultProcessLog() {
  std::string folder;
  std::string fileName;
  SplitPath(GetModuleFilePath(nullptr), folder, fileName, true);
  const std::string::size_type dot = fileName.rfind('.');
  // Cuts the last extension only: a.b.exe gives the log name a.b.
  InitProcessLog(folder, dot == std::string::npos ? fileName : fileName.substr(0, dot));
}

HLogFile* ProcessLog() { return g_processLog.load(std::memory_order_acquire); }

void WriteProcessLog(int level, const char* source, int line, const char* text) {
  HLogFile* log = ProcessLog();
  if (log == nullptr) {
    // Saved first, because the output below may change errno.
    const int lastError = errno;
    std::fputs("You should call log_init() first\n", stderr);
    std::fprintf(stderr, "%s\n", std::generic_category().message(lastError).c_str());
    InitDefaultProcessLog();
    log = ProcessLog();
    if (log == nullptr) throw std::runtime_error("log_get_block log_init_real failed...");
  }
  log->Write(level, source, line, text);
}

void ResetProcessLogForTesting() {
  std::lock_guard<std::mutex> lock(g_initMutex);
  delete g_processLog.exchange(nullptr, std::memory_order_acq_rel);
}

}  // namespace rudezed
