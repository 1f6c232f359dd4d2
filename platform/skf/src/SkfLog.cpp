#include "SkfLog.h"

#include <fcntl.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <filesystem>

#include "KeyStore.h"
#include "SkfBuild.h"

namespace skf {

namespace {

// An object of the library, not of the heap: every key pass loads and frees
// the library again, and a logger left on the heap would be lost each time.
spdlog::logger& ProblemLog() {
  static spdlog::logger logger = [] {
    spdlog::logger created("skf", std::make_shared<spdlog::sinks::stderr_sink_mt>());
    created.set_pattern("%v");
    return created;
  }();
  return logger;
}

}  // namespace

void LogProblem(const std::string& message) { ProblemLog().warn("{}: {}", ThisBuild().file, message); }

void AppendCall(const char* entry, const Json::Value& arguments, unsigned result) {
  Json::Value line(Json::objectValue);
  line["pid"] = static_cast<Json::UInt>(::getpid());
  line["library"] = ThisBuild().file;
  line["entry"] = entry;
  line["args"] = arguments;
  line["result"] = result;
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  const std::string text = Json::writeString(builder, line) + "\n";
  std::error_code ignored;
  std::filesystem::create_directories(KeysFolder(), ignored);
  // One write with O_APPEND per line: lines of several processes never mix.
  const int file = ::open((KeysFolder() / "calls.jsonl").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (file < 0) {
    LogProblem("cannot open the call log");
    return;
  }
  if (::write(file, text.data(), text.size()) != static_cast<ssize_t>(text.size())) LogProblem("cannot write the call log");
  ::close(file);
}

}  // namespace skf
