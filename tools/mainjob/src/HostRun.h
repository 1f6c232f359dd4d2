// The simulated hosts as a person uses them: WINWORD.EXE or EXCEL.EXE from
// the build, in the job's machine, playing a command file (one command a
// line); the report's JSON lines and the dialog library's call log tell
// what the add-in did.
#pragma once

#include <string>
#include <vector>

#include <json/json.h>

#include "JobState.h"

namespace mainjob {

struct HostRun {
  std::string name;  // the run's name in the runs folder
  int status = -1;
  std::vector<Json::Value> lines;

  std::vector<Json::Value> OfType(const std::string& type) const;
  // The host's state at the end: its add-ins, ribbon and document model.
  const Json::Value& Dump() const;
  // The first command that failed, as the report tells it; empty when none.
  std::string FailedCommand() const;
  // Every message box's text, in order.
  std::vector<std::string> MessageBoxes() const;
};

// Runs the host; fails the step when it crashed or a command failed.
HostRun PlayHost(MainJob::State& s, const std::string& executable, const std::string& name,
                 const std::vector<std::string>& commands);

// The dialog library's calls of one entry since `from` lines of its log.
std::vector<Json::Value> DialogCalls(const MainJob::State& s, const std::string& entry, std::size_t from = 0);
std::size_t DialogLogLines(const MainJob::State& s);

// What the add-in told the person during a run: the dialog library's
// messages since `from` lines of its log, then the run's message boxes.
std::vector<std::string> AddinMessages(const MainJob::State& s, const HostRun& run, std::size_t from);
// The texts quoted one after the other, or " nothing".
std::string Quoted(const std::vector<std::string>& texts);

}  // namespace mainjob
