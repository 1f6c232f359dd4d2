/*
 * Appends JSON values to a log file under the machine's root folder, creating folder and file when
 * needed. Failure to open or fully write the file is thrown to the caller.
 */
#include "CallLog.h"

#include <fcntl.h>
#include <unistd.h>
#include <winsim/machine.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

namespace dialoglib {

std::filesystem::path DialogLibFolder() { return winsim::MachineRoot() / "dialoglib"; }

void AppendCallLogLine(const Json::Value& line) {
  static std::mutex mutex;
  Json::StreamWriterBuilder builder;
  // An empty indentation keeps the object on one line, which the one-record-per-line format
  // depends on.
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  const std::string text = Json::writeString(builder, line) + "\n";

  std::lock_guard lock(mutex);
  const std::filesystem::path folder = DialogLibFolder();
  std::filesystem::create_directories(folder);
  // One write per line with O_APPEND, so lines of several processes never
  // interleave.
  const int file = ::open((folder / "calls.jsonl").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (file < 0) throw std::runtime_error(std::string("cannot open the call log: ") + std::strerror(errno));
  const ssize_t written = ::write(file, text.data(), text.size());
  ::close(file);
  // A short write is an error rather than continued, since a second write could land after another
  // process's line.
  if (written != static_cast<ssize_t>(text.size())) throw std::runtime_error("cannot write the call log");
}

}  // namespace dialoglib
