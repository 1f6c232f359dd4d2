// PAVO18.ocx as shipped, installed by the install engine into the test's
// machine, and the host runner started on it as WINWORD.EXE, EXCEL.EXE,
// WPS.EXE or ET.EXE, each run its own process. With a seal server, the
// dialog library signs through Tellwire against it and answers as a user
// who chose a 40 mm seal, so the add-in's stamps in those processes are real.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "RunnerRun.h"
#include "StampedRecordChecks.h"

namespace sealserver {
class SealServer;
}

namespace addin_runner_testing {

using stamp_checks::kSealCode;

class InstalledAddinTest : public ::testing::Test {
 public:
  InstalledAddinTest();
  ~InstalledAddinTest() override;  // where the seal server is a whole type

  static runnertest::RunnerRun RunHost(const std::string& executable, const std::string& commands,
                                       const std::string& options = "");
  // A file of the artifacts folder (WINSIM_ARTIFACTS, else build/artifacts).
  static std::string Artifact(const std::string& name);

 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the seal server, puts the seal picture where the dialog library
  // reads it and writes the answers of StampingAnswers().
  void StartSealServer();
  // The server, the account, and a 40 mm seal of kSealCode.
  Json::Value StampingAnswers() const;

  std::unique_ptr<sealserver::SealServer> server_;
};

// What the host saw of the add-in in a run's last report line.
const Json::Value& EndDump(const runnertest::RunnerRun& run);
// The add-in's steps as the host saw them: "step=result".
std::vector<std::string> AddinSteps(const runnertest::RunnerRun& run);
// The texts of the dialog library's message prompts so far.
std::vector<std::string> PromptTexts();
// The run's failed command line, or "" when every command ran.
std::string FailedCommand(const runnertest::RunnerRun& run);

}  // namespace addin_runner_testing
