/*
 * Builds an install package from the built module and its companions, installs it with the real
 * engine, and then runs host processes against the result. SetUp must finish before RunHost,
 * because the hosts find the add-in through the registration it makes. StartSealServer is for
 * tests that stamp: it keeps the server in server_ and replaces the empty dialog answers that
 * SetUp wrote. The free functions at the end turn a finished run's report, or the dialog library's
 * call log, into plain strings to compare.
 */
#include "InstalledAddin.h"

#include <QDir>
#include <QFile>
#include <cstdlib>

#include "InstallTestSupport.h"
#include "SealServer.h"
#include "dialoglib/DialogLibTesting.h"
#include "winsim/machine.h"

namespace addin_runner_testing {

namespace {
// Set at build time. Files are copied into the package from here, and the host runner is started
// from here as well.
const std::filesystem::path kBin = HOSTRUNNER_BIN;
}

InstalledAddinTest::InstalledAddinTest() = default;
InstalledAddinTest::~InstalledAddinTest() = default;

void InstalledAddinTest::SetUp() {
  // The product as shipped: the module, its type library, the dialog
  // library with the server client it links, the device file, the pictures.
  const QString product = setuptest::Scratch(QStringLiteral("pavo18"));
  // QFile::copy does not overwrite, so a file left by an earlier test would make the copies below
  // fail. The old package goes for the same reason of starting fresh.
  QDir(product).removeRecursively();
  QFile::remove(setuptest::Scratch(QStringLiteral("VantrelInstall.pkg")));
  QDir().mkpath(product + QStringLiteral("/Resources"));
  const QString bin = QString::fromStdString(kBin.string());
  for (const char* file : {"PAVO18.ocx", "PAVO18.tlb", "MVOfficeUILayer.dll", "Tellwire.dll", "DLV.xml"})
    ASSERT_TRUE(QFile::copy(bin + "/" + file, product + "/" + file)) << file;
  for (const QString& picture : QDir(bin + QStringLiteral("/Resources")).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(bin + QStringLiteral("/Resources/") + picture, product + QStringLiteral("/Resources/") + picture));
  const QString package = setuptest::Scratch(QStringLiteral("VantrelInstall.pkg"));
  // An empty return means the package could not be built.
  ASSERT_FALSE(setuptest::BuildPackage(package, {product}, setuptest::ShippedConfig()).isEmpty());
  InstallPack engine;
  ASSERT_TRUE(engine.readPackage(package));
  engine.setPauseMs(0);
  setuptest::InstallFolderHost();
  ASSERT_TRUE(engine.StartInstall(setuptest::Dir())) << engine.lastFailure().toStdString();
  // Checked apart from StartInstall, which reports success on its own. A module that is not
  // registered would not be found by the hosts.
  ASSERT_EQ(engine.failedRegistrations(), 0);
  // An empty object, so no answers from an earlier test carry over.
  dialoglib::testing::WriteAnswersText("{}");
}

void InstalledAddinTest::TearDown() { server_.reset(); }

runnertest::RunnerRun InstalledAddinTest::RunHost(const std::string& executable, const std::string& commands,
                                                  const std::string& options) {
  return runnertest::RunHost(kBin, executable, commands, options);
}

std::string InstalledAddinTest::Artifact(const std::string& name) {
  const char* set = std::getenv("WINSIM_ARTIFACTS");
  // Without the variable the folder lies beside the binaries' folder: a kBin of build/bin gives
  // build/artifacts.
  const std::filesystem::path folder =
      set != nullptr && *set != '\0' ? std::filesystem::path(set) : kBin.parent_path() / "artifacts";
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

void InstalledAddinTest::StartSealServer() {
  // The server has to exist before the answers are written, since StampingAnswers() dereferences
  // server_.
  server_ = stamp_checks::StartSealServer(std::chrono::seconds(300));
  dialoglib::testing::WriteAnswers(StampingAnswers());
}

Json::Value InstalledAddinTest::StampingAnswers() const {
  return stamp_checks::StampingAnswers(*server_);
}

const Json::Value& EndDump(const runnertest::RunnerRun& run) { return run.End()["dump"]; }

// Keeps the report's order and drops the steps of other add-ins. A step reads like
// "load=0x00000000".
std::vector<std::string> AddinSteps(const runnertest::RunnerRun& run) {
  std::vector<std::string> steps;
  for (const Json::Value& step : EndDump(run)["addinSteps"])
    if (step["progId"].asString() == "PAVO18.SealAddin") steps.push_back(step["step"].asString() + "=" + step["result"].asString());
  return steps;
}

std::vector<std::string> PromptTexts() {
  std::vector<std::string> texts;
  for (const auto& call : dialoglib::testing::CallsOf("ShowMessageDlg")) texts.push_back(call["args"]["text"].asString());
  return texts;
}

// The first command that failed wins, even if the exit status is bad too. With no failed command,
// a status of 3 gives "exit status 3".
std::string FailedCommand(const runnertest::RunnerRun& run) {
  for (const Json::Value& line : run.OfType("command"))
    if (!line["ok"].asBool())
      return line["text"].asString() + ": " + line["message"].asString() + " " + line["result"].asString();
  return run.status == 0 ? "" : "exit status " + std::to_string(run.status);
}

}  // namespace addin_runner_testing
