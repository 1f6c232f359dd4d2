// Running the host runner from a test: the command file and the report go
// to the machine's sibling folder "runs", the runner's errors to its
// stderr.txt; the report's JSON lines come back with the exit status.
// Header-only, for every test that plays the hosts in their own processes.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <json/json.h>

#include "winsim/machine.h"

namespace runnertest {

inline std::string Quote(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The shell's exit status; 128 + the signal for a crash.
inline int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct RunnerRun {
  int status = -1;
  std::vector<Json::Value> lines;

  std::vector<Json::Value> OfType(const std::string& type) const {
    std::vector<Json::Value> picked;
    for (const Json::Value& line : lines)
      if (line["type"].asString() == type) picked.push_back(line);
    return picked;
  }
  const Json::Value& End() const { return lines.back(); }
};

// Runs bin/executable with the commands (and options before --report).
inline RunnerRun RunHost(const std::filesystem::path& bin, const std::string& executable, const std::string& commands,
                         const std::string& options = "") {
  const std::filesystem::path folder = winsim::MachineRoot().parent_path() / "runs";
  std::filesystem::create_directories(folder);
  static int counter = 0;
  const std::filesystem::path script = folder / ("commands-" + std::to_string(++counter) + ".txt");
  const std::filesystem::path report = folder / ("report-" + std::to_string(counter) + ".jsonl");
  std::ofstream(script) << commands;
  RunnerRun run;
  run.status = RunShell(Quote(bin / executable) + " " + options + " --report " + Quote(report) + " " + Quote(script) +
                        " 2>>" + Quote(folder / "stderr.txt"));
  std::ifstream in(report);
  for (std::string text; std::getline(in, text);) {
    Json::Value line;
    if (Json::Reader().parse(text, line)) run.lines.push_back(line);
  }
  return run;
}

}  // namespace runnertest
