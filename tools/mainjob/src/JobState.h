// What the job's steps hand on to each other, and the one way a step fails:
// Expect() throws StepFailure with the plain-words reason.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <json/json.h>

#include "mainjob/MainJob.h"

namespace sealserver {
class SealServer;
}

namespace mainjob {

struct StepFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline void Expect(bool holds, const std::string& otherwise) {
  if (!holds) throw StepFailure(otherwise);
}

// The install folder as an administrator types it, and the samples' folder
// in the simulated machine that uninstalling must leave alone.
inline constexpr char kInstallFolder[] = "C:\\VantrelSoft";
inline constexpr char kSamplesFolder[] = "C:\\Samples";
inline constexpr char kDocumentsFolder[] = "C:\\Documents";
inline constexpr char kKeySerial[] = "DEMOKEY0001";

struct MainJob::State {
  JobOptions options;
  std::filesystem::path machine;  // WINSIM_ROOT of the job
  std::filesystem::path dist;     // the installer beside its package
  std::filesystem::path runs;     // command files, reports, standard errors
  std::unique_ptr<sealserver::SealServer> server;
  std::map<std::string, std::string> samplesDigest;  // file name -> bytes, as installed before setup
  int runCounter = 0;
  bool invalidSeal = false;  // the last verification's verdict on some seal
  bool noSeal = false;       // the last verification found no seal to verify

  // A Windows path in UTF-8 (as the runner's commands take it) on this disk.
  std::filesystem::path Host(const std::string& windowsPath) const;
  std::filesystem::path Out(const std::string& name) const { return options.out / name; }
};

// The text of a file, or empty.
std::string ReadText(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& text);

}  // namespace mainjob
