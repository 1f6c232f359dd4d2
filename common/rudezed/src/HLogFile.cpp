#include "common/rudezed/HLogFile.h"

#include <sys/types.h>

#include <charconv>
#include <climits>
#include <cstring>
#include <ctime>
#include <exception>
#include <new>

#include <common/files/FileHelpers.h>
#include <winsim/machine.h>

class HLogFile::Lock {
 public:
  explicit Lock(CRITICAL_SECTION& section) : section_(section) { EnterCriticalSection(&section_); }
  ~Lock() { LeaveCriticalSection(&section_); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  CRITICAL_SECTION& section_;
};

namespace {

std::int64_t RealClock() { return static_cast<std::int64_t>(std::time(nullptr)); }

// The part of a source text after its last "/" or "\".
const char* SourceBaseName(const char* source) {
  if (source == nullptr) return "";
  const char* base = source;
  for (const char* p = source; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  return base;
}

const char* LevelWord(int level) {
  switch (level) {
    case 1: return "Debug: ";
    case 2: return "Info: ";
    case 3: return "Warning: ";
    default: return "Error: ";
  }
}

}  // namespace

HLogFile::HLogFile() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), clock_(&RealClock) {
  InitializeCriticalSection(&lock_);
}

HLogFile::~HLogFile() {
  StopAndWait();
  {
    Lock lock(lock_);
    CloseFileLocked();
  }
  DeleteCriticalSection(&lock_);
}

bool HLogFile::Init(const std::string& folder, const std::string& name, bool writeAtOnce, int /*count*/,
                    int minLevel, int output) {
  std::string logFolder = folder + "log\\";
  EnsureTrailingSeparator(logFolder, true);
  ToForwardSlashes(logFolder);
  // A folder that cannot be made shows up as the file-open message later.
  try {
    EnsureDirectoryTree(logFolder.c_str());
  } catch (const std::exception&) {
  }

  Lock lock(lock_);
  writeAtOnce_ = writeAtOnce;
  minLevel_ = minLevel;
  toFile_ = (output & kToFile) != 0;
  toConsole_ = (output & kToConsole) != 0;
  folder_ = logFolder;
  name_ = name.empty() ? "app" : name;
  firstPath_ = folder_ + name_ + "_01.log";
  secondPath_ = folder_ + name_ + "_02.log";
  try {
    firstHostPath_ = winsim::ToHostPath(std::string_view(firstPath_)).string();
  } catch (const std::exception&) {
    firstHostPath_ = firstPath_;  // text the code page cannot map: the open fails and says so
  }

  const std::int32_t bufferCount = poolSize_ / kLineBufferSize;
  pool_.reset(new (std::nothrow) char[poolSize_]);
  buffers_.reset(new (std::nothrow) LineBuffer[bufferCount]);
  if (!pool_ || !buffers_) return false;
  for (std::int32_t i = 0; i < bufferCount; ++i) buffers_[i].data = pool_.get() + i * kLineBufferSize;
  bufferCount_ = bufferCount;

  lastWriteTime_ = 0;
  CloseFileLocked();
  if (!writeAtOnce_) Start();
  return true;
}

namespace {

// "<%Y-%m-%d %H:%M:%S," of the local time. Lines come many per second, so
// each thread keeps the text of the last second it stamped.
char* AppendStamp(char* out, std::int64_t time) {
  thread_local std::int64_t cachedTime = INT64_MIN;
  thread_local char cachedText[32];
  thread_local std::size_t cachedLength = 0;
  if (time != cachedTime) {
    std::tm local{};
    const std::time_t seconds = static_cast<std::time_t>(time);
    localtime_r(&seconds, &local);
    cachedLength = std::strftime(cachedText, sizeof cachedText, "<%Y-%m-%d %H:%M:%S,", &local);
    cachedTime = time;
  }
  std::memcpy(out, cachedText, cachedLength);
  return out + cachedLength;
}

// The source name right-aligned in its field, cut to the field's width.
char* AppendSourceField(char* out, const char* source) {
  const char* base = SourceBaseName(source);
  const std::size_t length = strnlen(base, HLogFile::kSourceFieldWidth);
  const std::size_t padding = HLogFile::kSourceFieldWidth - length;
  std::memset(out, ' ', padding);
  std::memcpy(out + padding, base, length);
  return out + HLogFile::kSourceFieldWidth;
}

// ",%.4d>": at least four digits, zero-filled.
char* AppendLineNumber(char* out, int line) {
  *out++ = ',';
  const long long value = line;
  if (value < 0) *out++ = '-';
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value);
  const std::size_t count = static_cast<std::size_t>(end - digits);
  for (std::size_t i = count; i < 4; ++i) *out++ = '0';
  std::memcpy(out, digits, count);
  out += count;
  *out++ = '>';
  return out;
}

char* AppendText(char* out, const char* text) {
  const std::size_t length = std::strlen(text);
  std::memcpy(out, text, length);
  return out + length;
}

}  // namespace

std::int32_t HLogFile::ComposeLine(char* buffer, std::int64_t time, int level, const char* source, int line,
                                   const char* text) {
  // The prefix is at most 21 + 16 + 13 + 9 bytes, far below the line limit.
  char* out = AppendStamp(buffer, time);
  out = AppendSourceField(out, source);
  out = AppendLineNumber(out, line);
  out = AppendText(out, LevelWord(level));
  std::size_t length = static_cast<std::size_t>(out - buffer);
  if (text != nullptr) {
    const std::size_t count = strnlen(text, kMaxLineLength - length);
    std::memcpy(buffer + length, text, count);
    length += count;
  }
  buffer[length++] = '\n';
  return static_cast<std::int32_t>(length);
}

std::int32_t HLogFile::ClaimBuffer() {
  if (bufferCount_ <= 0) return -1;
  // Start where the counter points and take the first free buffer from there:
  // a buffer is never handed to two writers at once.
  const std::uint32_t start = nextBuffer_.fetch_add(1, std::memory_order_relaxed);
  for (std::int32_t step = 0; step < bufferCount_; ++step) {
    const std::int32_t index = static_cast<std::int32_t>((start + step) % bufferCount_);
    std::int32_t expected = kFree;
    if (buffers_[index].state.compare_exchange_strong(expected, kComposing, std::memory_order_acquire)) {
      return index;
    }
  }
  return -1;
}

void HLogFile::Write(int level, const char* source, int line, const char* text) {
  if (level < minLevel_) return;
  const std::int32_t index = ClaimBuffer();
  // Every pooled buffer is busy: this writer composes in its own.
  char ownBuffer[kLineBufferSize];
  char* buffer = index >= 0 ? buffers_[index].data : ownBuffer;
  const std::int32_t length = ComposeLine(buffer, clock_(), level, source, line, text);

  if (toConsole_) std::fwrite(buffer, 1, static_cast<std::size_t>(length), stdout);
  if (index >= 0 && !writeAtOnce_ && toFile_) {
    buffers_[index].length = length;
    buffers_[index].state.store(kComplete, std::memory_order_release);
    return;
  }
  // The buffer goes back to the pool however the write ends.
  struct Release {
    LineBuffer* buffer;
    ~Release() {
      if (buffer != nullptr) buffer->state.store(kFree, std::memory_order_release);
    }
  } release{index >= 0 ? &buffers_[index] : nullptr};
  if (toFile_) {
    Lock lock(lock_);
    WriteLineLocked(buffer, length);
  }
}

void HLogFile::WriteCompleteBuffers() {
  if (bufferCount_ <= 0) return;
  Lock lock(lock_);
  for (std::int32_t step = 0; step < bufferCount_; ++step) {
    LineBuffer& buffer = buffers_[(flushPosition_ + step) % bufferCount_];
    if (buffer.state.load(std::memory_order_acquire) != kComplete) continue;
    WriteLineLocked(buffer.data, buffer.length);
    buffer.state.store(kFree, std::memory_order_release);
  }
  // The next buffer the counter hands out holds the oldest line of the next round.
  flushPosition_ = static_cast<std::int32_t>(nextBuffer_.load(std::memory_order_relaxed) % bufferCount_);
}

std::int64_t HLogFile::BytesWritten() {
  Lock lock(lock_);
  return bytesWritten_;
}

void HLogFile::WriteLineLocked(const char* line, std::int32_t length) {
  currentTime_ = clock_();
  if (file_ != nullptr && currentTime_ - lastWriteTime_ > kIdleSeconds) CloseFileLocked();
  if (bytesWritten_ > sizeLimit_) SwitchFilesLocked();
  if (file_ == nullptr) {
    OpenFirstFileLocked();
    if (file_ == nullptr) {
      std::printf("open log file failed,filename:%s", firstPath_.c_str());
      std::fflush(stdout);
      return;
    }
  }
  bytesWritten_ += static_cast<std::int64_t>(std::fwrite(line, 1, static_cast<std::size_t>(length), file_));
  lastWriteTime_ = currentTime_;
  std::fflush(file_);
}

void HLogFile::SwitchFilesLocked() {
  // When the delete or the rename fails the first file is opened again and
  // keeps growing; its size brings us back here before the next line.
  DeleteFileIfPresent(secondPath_);
  CloseFileLocked();
  RenameFile(firstPath_, secondPath_);
}

void HLogFile::OpenFirstFileLocked() {
  bytesWritten_ = 0;
  file_ = std::fopen(firstHostPath_.c_str(), "ab+");
  if (file_ == nullptr) return;
  if (fseeko(file_, 0, SEEK_END) == 0) {
    const off_t end = ftello(file_);
    if (end > 0) bytesWritten_ = static_cast<std::int64_t>(end);
  }
}

void HLogFile::CloseFileLocked() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

void HLogFile::Run() {
  while (IsRunning()) {
    WaitForSingleObject(event_.Get(), kDeferredWaitMs);
    ResetEvent(event_.Get());
    WriteCompleteBuffers();
  }
  WriteCompleteBuffers();
}

void HLogFile::WakeForStop() { SetEvent(event_.Get()); }
