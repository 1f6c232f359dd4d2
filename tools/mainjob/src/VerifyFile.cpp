// A stamped document received from elsewhere: a copy of it is opened in its
// host on this machine and every seal verified by the ribbon's button, as
// its receiver checks it. The verdicts are the add-in's, read from what it
// handed the dialog library's result list.
#include <algorithm>
#include <string>

#include "JobState.h"
#include "HostRun.h"
#include "StepGuard.h"

namespace mainjob {

namespace {

// The add-in's answer to a document that holds no seal.
constexpr char kNoSeal[] = "文档中没有发现任何电子印章！";

// Who stamped a seal, as far as its entry tells: a record that does not
// read names nobody, and a picture left without its record has only the
// code and order its shape name carries.
std::string SealLine(const Json::Value& seal, std::size_t number) {
  const std::string name = seal["SealName"].asString();
  const std::string code = seal["SealCode"].asString();
  if (!name.empty()) return name + ", code " + code;
  if (!code.empty()) return "a seal picture without its record, code " + code;
  return "the record of seal " + std::to_string(number) + " cannot be read";
}

}  // namespace

StepResult MainJob::VerifyFileFlow() { return VerifyFileFlow(state_->options.userFile); }

StepResult MainJob::VerifyFileFlow(const std::filesystem::path& file) {
  return GuardStep("verify", [&](StepResult& result) {
    State& s = *state_;
    s.invalidSeal = false;
    s.noSeal = false;
    const std::string name = file.filename().string();
    const std::string document = std::string(kDocumentsFolder) + "\\" + name;
    const std::filesystem::path copy = s.Host(document);
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
    result.summary.push_back("the document " + file.string() + " was copied; the copy is verified, the file is not touched");

    const std::size_t logFrom = DialogLogLines(s);
    const std::string executable = file.extension() == ".xlsx" ? "EXCEL.EXE" : "WINWORD.EXE";
    const HostRun run = PlayHost(s, executable, "verify", {"open " + document, "wait 1000", "ribbon BtVerSeal", "wait 200"});
    const std::vector<Json::Value> lists = DialogCalls(s, "BatchVerificationDlg", logFrom);
    const std::vector<std::string> told = AddinMessages(s, run, logFrom);
    if (lists.empty()) {
      if (std::find(told.begin(), told.end(), kNoSeal) != told.end()) {
        // Nothing checked is no verdict of "valid": a document whose seals
        // were dropped on the way must not pass for one whose seals hold.
        s.noSeal = true;
        result.summary.push_back(std::string("the add-in found no seal on the document: \"") + kNoSeal + "\"");
        return;
      }
      throw StepFailure("verifying all seals showed no result; the add-in said:" + Quoted(told));
    }
    Expect(lists.size() == 1, "verifying all once showed " + std::to_string(lists.size()) + " results");
    std::size_t valid = 0;
    std::size_t seals = 0;
    for (const Json::Value& seal : lists.front()["args"]["seals"]) {
      const bool ok = seal["VerifyResult"].asInt() == 0;
      valid += ok;
      ++seals;
      result.summary.push_back("seal " + std::to_string(seals) + ": " + SealLine(seal, seals) + ": " +
                               (ok ? "valid" : "INVALID"));
    }
    Expect(seals > 0, "verifying all showed an empty result list");
    s.invalidSeal = valid < seals;
    result.summary.push_back(valid == seals ? "every seal of the document is valid"
                                            : std::to_string(seals - valid) + " of " + std::to_string(seals) +
                                                  " seals are invalid: the document changed after they were stamped");
  });
}

bool MainJob::FoundInvalidSeal() const { return state_->invalidSeal; }

bool MainJob::FoundNoSeal() const { return state_->noSeal; }

}  // namespace mainjob
