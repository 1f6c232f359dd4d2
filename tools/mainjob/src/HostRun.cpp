#include "HostRun.h"

#include <fstream>
#include <sstream>

#include "Process.h"

namespace mainjob {

std::vector<Json::Value> HostRun::OfType(const std::string& type) const {
  std::vector<Json::Value> picked;
  for (const Json::Value& line : lines)
    if (line["type"].asString() == type) picked.push_back(line);
  return picked;
}

const Json::Value& HostRun::Dump() const {
  static const Json::Value kNone;
  return lines.empty() ? kNone : lines.back()["dump"];
}

std::string HostRun::FailedCommand() const {
  for (const Json::Value& line : OfType("command"))
    if (!line["ok"].asBool())
      return "line " + line["line"].asString() + " \"" + line["text"].asString() + "\": " + line["message"].asString();
  return {};
}

std::vector<std::string> HostRun::MessageBoxes() const {
  std::vector<std::string> texts;
  for (const Json::Value& line : OfType("messageBox")) texts.push_back(line["text"].asString());
  return texts;
}

HostRun PlayHost(MainJob::State& s, const std::string& executable, const std::string& name,
                 const std::vector<std::string>& commands) {
  HostRun run;
  run.name = std::to_string(++s.runCounter) + "-" + name;
  const std::filesystem::path script = s.runs / (run.name + ".txt");
  const std::filesystem::path report = s.runs / (run.name + ".jsonl");
  std::string text;
  for (const std::string& command : commands) text += command + "\n";
  WriteText(script, text);
  const ProcessRun process = RunProcess(s.options.bin / executable, {"--report", report.string(), script.string()},
                                        s.options.work, s.runs / (run.name + "-stderr.txt"));
  run.status = process.code;
  std::ifstream in(report);
  for (std::string line; std::getline(in, line);) {
    Json::Value value;
    if (Json::Reader().parse(line, value)) run.lines.push_back(value);
  }
  Expect(run.status == 0 || run.status == 2,
         executable + " (" + run.name + ") ended with " + std::to_string(run.status) + "; see " +
             (s.runs / (run.name + "-stderr.txt")).string() + "\n" + process.errors.substr(0, 2000));
  Expect(run.FailedCommand().empty(), executable + " (" + run.name + "): " + run.FailedCommand());
  return run;
}

std::size_t DialogLogLines(const MainJob::State& s) {
  std::ifstream in(s.machine / "dialoglib" / "calls.jsonl");
  std::size_t count = 0;
  for (std::string line; std::getline(in, line);) ++count;
  return count;
}

std::vector<Json::Value> DialogCalls(const MainJob::State& s, const std::string& entry, std::size_t from) {
  std::ifstream in(s.machine / "dialoglib" / "calls.jsonl");
  std::vector<Json::Value> calls;
  std::size_t number = 0;
  for (std::string line; std::getline(in, line); ++number) {
    if (number < from) continue;
    Json::Value value;
    if (Json::Reader().parse(line, value) && value["entry"].asString() == entry) calls.push_back(value);
  }
  return calls;
}

std::vector<std::string> AddinMessages(const MainJob::State& s, const HostRun& run, std::size_t from) {
  std::vector<std::string> told;
  for (const Json::Value& call : DialogCalls(s, "ShowMessageDlg", from)) told.push_back(call["args"]["text"].asString());
  for (const std::string& text : run.MessageBoxes()) told.push_back(text);
  return told;
}

std::string Quoted(const std::vector<std::string>& texts) {
  std::string quoted;
  for (const std::string& text : texts) quoted += " \"" + text + "\"";
  return quoted.empty() ? " nothing" : quoted;
}

}  // namespace mainjob
