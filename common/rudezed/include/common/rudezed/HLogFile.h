// The logging module's log object: a pair of files "<name>_01.log" and
// "<name>_02.log" in one folder. Lines are composed in a preallocated pool
// without the lock and written to the first file under the lock; the first
// file becomes the second once it has passed 50 MiB.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <windows.h>

#include "common/rudezed/HandleWarper.h"
#include "common/rudezed/MThread.h"

class HLogFile : public MThread {
 public:
  static constexpr std::int32_t kSizeLimit = 52428800;  // 50 MiB
  static constexpr std::int32_t kPoolSize = 204800;
  static constexpr std::int32_t kLineBufferSize = 2048;
  static constexpr std::int32_t kBufferCount = kPoolSize / kLineBufferSize;
  static constexpr std::int32_t kMaxLineLength = 2046;  // before the line feed
  static constexpr std::int32_t kSourceFieldWidth = 16;
  static constexpr std::int64_t kIdleSeconds = 15;
  static constexpr DWORD kDeferredWaitMs = 10000;

  enum Output : int { kToFile = 1, kToConsole = 2 };

  // Calendar seconds; the real clock unless a test sets another.
  using Clock = std::int64_t (*)();

  HLogFile();
  ~HLogFile() override;

  // Settles the folder ("<folder>log/", created when missing), the name
  // ("app" when empty), both paths and the pool. With writeAtOnce off the
  // lines wait in the pool for the module's thread. false only when the pool
  // cannot be had.
  bool Init(const std::string& folder, const std::string& name, bool writeAtOnce, int count, int minLevel,
            int output);

  // Composes "<date time,<source>,<line>>Level: text\n" and writes it (or,
  // deferred, leaves it for the thread). The text ends at its first zero byte.
  void Write(int level, const char* source, int line, const char* text);

  // Deferred mode: writes every composed line still waiting in the pool.
  void WriteCompleteBuffers();

  void SetClock(Clock clock) { clock_ = clock; }
  const std::string& Folder() const { return folder_; }
  const std::string& FirstPath() const { return firstPath_; }
  const std::string& SecondPath() const { return secondPath_; }
  // The size of the first file as far as this object knows.
  std::int64_t BytesWritten();

  // Lays out one line in the buffer (at least kLineBufferSize bytes) and
  // answers its length, line feed included.
  static std::int32_t ComposeLine(char* buffer, std::int64_t time, int level, const char* source, int line,
                                  const char* text);

 protected:
  void Run() override;
  void WakeForStop() override;

 private:
  enum BufferState : std::int32_t { kFree = 0, kComposing = 1, kComplete = 2 };
  struct LineBuffer {
    std::atomic<std::int32_t> state{kFree};
    std::int32_t length = 0;
    char* data = nullptr;
  };

  class Lock;

  std::int32_t ClaimBuffer();
  void WriteLineLocked(const char* line, std::int32_t length);
  void SwitchFilesLocked();
  void OpenFirstFileLocked();
  void CloseFileLocked();

  HandleWarper event_;  // manual reset; only the deferred mode waits on it
  std::int32_t minLevel_ = 2;
  CRITICAL_SECTION lock_;
  bool writeAtOnce_ = true;
  bool toFile_ = true;
  bool toConsole_ = false;
  std::FILE* file_ = nullptr;
  std::string name_;
  std::string folder_;
  std::string firstPath_;
  std::string secondPath_;
  std::string firstHostPath_;  // where the first path lies on this machine
  std::int64_t lastWriteTime_ = 0;
  std::int64_t currentTime_ = 0;
  std::int32_t sizeLimit_ = kSizeLimit;
  std::int64_t bytesWritten_ = 0;  // 64-bit: a file may grow past 2 GiB when the switch keeps failing
  std::int32_t poolSize_ = kPoolSize;
  std::unique_ptr<char[]> pool_;
  std::unique_ptr<LineBuffer[]> buffers_;
  std::int32_t bufferCount_ = 0;
  std::int32_t flushPosition_ = 0;
  std::atomic<std::uint32_t> nextBuffer_{0};
  Clock clock_;
};
