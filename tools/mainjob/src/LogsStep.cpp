// The logs: the dialog library's call log and the add-in's log files,
// copied out of the machine before uninstalling takes the install folder.
#include "JobState.h"
#include "StepGuard.h"

namespace mainjob {

StepResult MainJob::CollectLogs() {
  return GuardStep("logs", [&](StepResult& result) {
    State& s = *state_;
    const std::filesystem::path calls = s.machine / "dialoglib" / "calls.jsonl";
    Expect(std::filesystem::is_regular_file(calls), "the dialog library wrote no call log");
    std::filesystem::copy_file(calls, s.Out("dialoglib-calls.jsonl"), std::filesystem::copy_options::overwrite_existing);
    // The add-in writes its log where its settings say: the install folder's
    // "log" and the user's temporary folder are both looked at.
    std::size_t copied = 0;
    const std::filesystem::path logs = s.Out("addin-logs");
    for (const std::filesystem::path& where : {s.Host(kInstallFolder), s.options.work / "tmp", s.machine})
      if (std::filesystem::exists(where))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(where)) {
          const std::string name = entry.path().filename().string();
          if (!entry.is_regular_file() || entry.path().extension() != ".log") continue;
          std::filesystem::create_directories(logs);
          std::filesystem::copy_file(entry.path(), logs / name, std::filesystem::copy_options::overwrite_existing);
          ++copied;
        }
    Expect(copied > 0, "the add-in left no log");
    result.summary.push_back("the dialog library's call log is in " + s.Out("dialoglib-calls.jsonl").string() +
                             "; " + std::to_string(copied) + " log files of the add-in are in " + logs.string());
  });
}

}  // namespace mainjob
