// The runner's report: JSON lines appended as things happen (a crash keeps
// what was written), each flushed at once. Besides the commands it carries
// what the run made visible since the last look: cursors, popup-menu calls,
// message boxes, the host's own questions and the call log.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include <json/json.h>

namespace hostrunner {

class Report {
 public:
  // Empty path: standard output.
  explicit Report(const std::filesystem::path& file);
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  void Write(const Json::Value& line);
  // New cursor, popup-menu, message-box, question and call entries since
  // the previous look, each its own line.
  void WriteWhatHappened();

 private:
  std::FILE* out_;
  bool owned_;
  std::size_t cursors_ = 0, popups_ = 0, boxes_ = 0, questions_ = 0, calls_ = 0;
};

std::string HresultText(long hr);

}  // namespace hostrunner
