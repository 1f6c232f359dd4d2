// sealdemo: logs in to a seal server through Tellwire.dll, lists and saves
// the cloud seals, signs a document digest, checks the signature and the time
// stamp, reads the server time, and says what happened.
//
//   sealdemo --server URL --account NAME --out FOLDER
//   (the password comes from the environment variable SEALDEMO_PASSWORD)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DemoSteps.h"

int main(int argc, char** argv) {
  sealdemo::DemoSettings settings;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--server") settings.serverUrl = argv[i + 1];
    else if (option == "--account") settings.account = argv[i + 1];
    else if (option == "--out") settings.outputFolder = argv[i + 1];
  }
  if (const char* password = std::getenv("SEALDEMO_PASSWORD")) settings.password = password;
  if (settings.serverUrl.empty() || settings.account.empty() || settings.outputFolder.empty()) {
    std::fputs("usage: SEALDEMO_PASSWORD=... sealdemo --server URL --account NAME --out FOLDER\n", stderr);
    return 2;
  }
  std::filesystem::create_directories(settings.outputFolder);
  // Tellwire's own log goes to <out>/log/sealdemo_01.log, secrets masked.
  Http_InitLog(settings.outputFolder.string() + "/", "sealdemo");

  sealdemo::DemoSteps steps(settings);
  const bool ok = steps.LogIn() && steps.ListCloudSeals() && steps.SignDocument() && steps.CheckSignature() &&
                  steps.CheckTimeStamp() && steps.ReadServerTime();
  std::printf(ok ? "All steps succeeded.\n" : "The demo stopped at the step that failed.\n");
  return ok ? 0 : 1;
}
