// The product's main job on a fresh simulated machine, step by step: pack
// the product, install it unattended, start the local seal server and point
// the dialog library at it, plug a soft USB key, stamp, verify, tamper,
// verify again and undo in Word and in Excel through the host runner, then
// uninstall and check that nothing of the product is left. Each step checks
// its own result; the first wrong one ends the job and says what it found.
// A seal the add-in refuses by design on a person's document (mixed paper
// orientations, frozen panes, ...) is the product doing what it should: the
// step tells the add-in's message and goes on. Used by the mainjob program,
// the end-to-end test and the job's benchmark.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace mainjob {

struct JobOptions {
  std::filesystem::path bin;      // the build's bin folder (modules, setup programs, hosts)
  std::filesystem::path samples;  // sample.docx and sample.xlsx
  std::filesystem::path out;      // what a person looks at afterwards
  std::filesystem::path work;     // scratch: the machine, the package, the runs (emptied first)
  std::filesystem::path userFile; // a person's own .docx/.xlsx: stamped (or verified) as a copy only
  bool verify = false;            // userFile is a stamped document received from elsewhere: verify it
};

struct StepResult {
  std::string name;
  bool ok = false;
  std::vector<std::string> summary;  // plain words, one line each
  std::string failure;               // what was wrong, when not ok
};

class MainJob {
 public:
  explicit MainJob(JobOptions options);
  ~MainJob();
  MainJob(const MainJob&) = delete;
  MainJob& operator=(const MainJob&) = delete;

  StepResult Pack();
  StepResult Install();
  StepResult StartSealServer();  // also the dialog library's answers
  StepResult PlugKey();
  StepResult WordFlow();
  StepResult ExcelFlow();
  StepResult UserFileFlow();     // steps 3-4 on options.userFile's copy
  StepResult UserFileFlow(const std::filesystem::path& file);
  // Opens a copy of a stamped document in its host and verifies all its
  // seals, naming each with its code and verdict.
  StepResult VerifyFileFlow();   // on options.userFile
  StepResult VerifyFileFlow(const std::filesystem::path& file);
  StepResult Uninstall();
  StepResult CollectLogs();

  // Every step in order, stopping at the first failure; each result is
  // handed to `report` as it comes.
  bool RunAll(void (*report)(const StepResult&));
  bool RunUserFile(void (*report)(const StepResult&));
  bool RunVerifyFile(void (*report)(const StepResult&));
  // Whether the last verification found a seal invalid.
  bool FoundInvalidSeal() const;
  // Whether the last verification found no seal on the document at all.
  bool FoundNoSeal() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace mainjob
