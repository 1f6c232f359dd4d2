#include "mainjob/MainJob.h"

#include <cstdlib>
#include <initializer_list>
#include <fstream>
#include <iterator>

#include "JobState.h"
#include "SealServer.h"
#include "winsim/machine.h"

namespace mainjob {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

namespace {

bool Inside(const std::filesystem::path& file, const std::filesystem::path& folder) {
  const std::filesystem::path relative = std::filesystem::weakly_canonical(file).lexically_relative(
      std::filesystem::weakly_canonical(folder));
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::filesystem::path MainJob::State::Host(const std::string& windowsPath) const {
  return winsim::ToHostPath(winsim::Utf8ToUtf16(windowsPath));
}

MainJob::MainJob(JobOptions options) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.options = std::move(options);
  s.options.work = std::filesystem::absolute(s.options.work);
  s.options.out = std::filesystem::absolute(s.options.out);
  // A document the last run left in these folders (its stamped copy, to be
  // verified now) is kept aside before they are emptied.
  std::string kept;
  const bool inside = !s.options.userFile.empty() && (Inside(s.options.userFile, s.options.work) ||
                                                      Inside(s.options.userFile, s.options.out));
  if (inside) kept = ReadText(s.options.userFile);
  std::filesystem::remove_all(s.options.work);
  std::filesystem::remove_all(s.options.out);
  if (inside) {
    s.options.userFile = s.options.work / "received" / s.options.userFile.filename();
    WriteText(s.options.userFile, kept);
  }
  s.machine = s.options.work / "machine";
  s.dist = s.options.work / "dist";
  s.runs = s.options.work / "runs";
  for (const auto& folder : {s.machine, s.dist, s.runs, s.options.work / "tmp", s.options.out})
    std::filesystem::create_directories(folder);
  // A fresh machine: this process and every program it starts live in it.
  setenv("WINSIM_ROOT", s.machine.c_str(), 1);
  setenv("TMPDIR", (s.options.work / "tmp").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("WINSIM_ARTIFACTS", (s.options.work / "artifacts").c_str(), 1);
}

MainJob::~MainJob() = default;

namespace {

using Step = StepResult (MainJob::*)();

bool RunSteps(MainJob& job, std::initializer_list<Step> steps, void (*report)(const StepResult&)) {
  for (const Step step : steps) {
    const StepResult result = (job.*step)();
    report(result);
    if (!result.ok) return false;
  }
  return true;
}

}  // namespace

bool MainJob::RunAll(void (*report)(const StepResult&)) {
  return RunSteps(*this,
                  {&MainJob::Pack, &MainJob::Install, &MainJob::StartSealServer, &MainJob::PlugKey, &MainJob::WordFlow,
                   &MainJob::ExcelFlow, &MainJob::CollectLogs, &MainJob::Uninstall},
                  report);
}

bool MainJob::RunUserFile(void (*report)(const StepResult&)) {
  return RunSteps(*this,
                  {&MainJob::Pack, &MainJob::Install, &MainJob::StartSealServer, &MainJob::PlugKey,
                   &MainJob::UserFileFlow, &MainJob::CollectLogs},
                  report);
}

// A person who receives a stamped document needs no USB key to check it.
bool MainJob::RunVerifyFile(void (*report)(const StepResult&)) {
  return RunSteps(*this,
                  {&MainJob::Pack, &MainJob::Install, &MainJob::StartSealServer, &MainJob::VerifyFileFlow,
                   &MainJob::CollectLogs, &MainJob::Uninstall},
                  report);
}

}  // namespace mainjob
