// PAVO18.ocx as the hosts meet it: installed by the install engine from a
// package holding the module as built, its dialog library and its button
// pictures, then loaded by WINWORD.EXE, EXCEL.EXE, WPS.EXE and ET.EXE from
// the registry. Each scenario is its own host process; its report and the
// dialog library's call log tell what the add-in did. The ribbons and the
// command bar are rendered to build/artifacts/ribbon-*.png.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <string>
#include <vector>

#include <json/json.h>

#include "InstallTestSupport.h"
#include "RunnerRun.h"
#include "dialoglib/DialogLibTesting.h"
#include "winsim/machine.h"

namespace {

const std::filesystem::path kBin = HOSTRUNNER_BIN;

// What the host saw of the add-in in a run's last report line.
const Json::Value& Dump(const runnertest::RunnerRun& run) { return run.End()["dump"]; }

// The add-in's steps as the host saw them: "step=result".
std::vector<std::string> AddinSteps(const runnertest::RunnerRun& run) {
  std::vector<std::string> steps;
  for (const Json::Value& step : Dump(run)["addinSteps"])
    if (step["progId"].asString() == "PAVO18.SealAddin") steps.push_back(step["step"].asString() + "=" + step["result"].asString());
  return steps;
}

runnertest::RunnerRun RunHost(const std::string& executable, const std::string& commands, const std::string& options = "") {
  return runnertest::RunHost(kBin, executable, commands, options);
}

std::vector<std::string> PromptTexts() {
  std::vector<std::string> texts;
  for (const auto& call : dialoglib::testing::CallsOf("ShowMessageDlg")) texts.push_back(call["args"]["text"].asString());
  return texts;
}

constexpr char kNoDocument[] = "当前应用未启用编辑文档！";

struct HostCase {
  const char* executable;
  const char* name;
  std::size_t ribbonButtons;
};
const HostCase kHosts[] = {
    {"WINWORD.EXE", "word", 7}, {"WPS.EXE", "wps", 7}, {"EXCEL.EXE", "excel", 6}, {"ET.EXE", "et", 6}};

class AddinRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The product as shipped: the module, its type library, the dialog
    // library with the server client it links, the device file, the pictures.
    const QString product = setuptest::Scratch(QStringLiteral("pavo18"));
    QDir(product).removeRecursively();
    QFile::remove(setuptest::Scratch(QStringLiteral("VantrelInstall.pkg")));
    QDir().mkpath(product + QStringLiteral("/Resources"));
    const QString bin = QString::fromStdString(kBin.string());
    for (const char* file : {"PAVO18.ocx", "PAVO18.tlb", "MVOfficeUILayer.dll", "Tellwire.dll", "DLV.xml"})
      ASSERT_TRUE(QFile::copy(bin + "/" + file, product + "/" + file)) << file;
    for (const QString& picture : QDir(bin + QStringLiteral("/Resources")).entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(bin + QStringLiteral("/Resources/") + picture, product + QStringLiteral("/Resources/") + picture));
    const QString package = setuptest::Scratch(QStringLiteral("VantrelInstall.pkg"));
    ASSERT_FALSE(setuptest::BuildPackage(package, {product}, setuptest::ShippedConfig()).isEmpty());
    InstallPack engine;
    ASSERT_TRUE(engine.readPackage(package));
    engine.setPauseMs(0);
    setuptest::InstallFolderHost();
    ASSERT_TRUE(engine.StartInstall(setuptest::Dir())) << engine.lastFailure().toStdString();
    ASSERT_EQ(engine.failedRegistrations(), 0);
    dialoglib::testing::WriteAnswersText("{}");
  }
  static std::string Artifact(const std::string& name) {
    const char* set = std::getenv("WINSIM_ARTIFACTS");
    const std::filesystem::path folder =
        set != nullptr && *set != '\0' ? std::filesystem::path(set) : kBin.parent_path() / "artifacts";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
  }
};

TEST_F(AddinRunnerTest, EachHostLoadsTheAddinAndShowsItsButtonsWithPictures) {
  for (const HostCase& host : kHosts) {
    dialoglib::testing::ClearCalls();
    const runnertest::RunnerRun run = RunHost(host.executable, "ribbon BtEleSeal\nribbon BtAboutSeal\nrender window " +
                                                       Artifact(std::string("ribbon-") + host.name + ".png") + "\n");
    ASSERT_EQ(0, run.status) << host.name;
    const std::vector<std::string> started{"load=0x00000000", "customUI=0x00000000", "startupComplete=0x00000000"};
    std::vector<std::string> steps = AddinSteps(run);
    steps.resize(std::min<std::size_t>(steps.size(), 3));
    EXPECT_EQ(started, steps) << host.name;
    std::size_t shown = 0;
    for (const Json::Value& button : Dump(run)["ribbon"]) {
      if (button["progId"].asString() != "PAVO18.SealAddin") continue;
      ++shown;
      EXPECT_TRUE(button["visible"].asBool()) << host.name << " " << button["id"].asString();
      EXPECT_TRUE(button["hasImage"].asBool()) << host.name << " " << button["id"].asString();
    }
    EXPECT_EQ(host.ribbonButtons, shown) << host.name;
    EXPECT_EQ(std::vector<std::string>{kNoDocument}, PromptTexts()) << host.name;
    EXPECT_EQ(1u, dialoglib::testing::CallsOf("AboutSealDlg").size()) << host.name;
    EXPECT_EQ(1u, dialoglib::testing::CallsOf("InitLog").size()) << host.name;
  }
}

TEST_F(AddinRunnerTest, QuittingShutsTheAddinDownInOrder) {
  for (const HostCase& host : {kHosts[0], kHosts[2]}) {
    const runnertest::RunnerRun run = RunHost(host.executable, "new\nwait 1100\nquit\n");
    ASSERT_EQ(0, run.status) << host.name;
    const std::vector<std::string> expected{"load=0x00000000", "customUI=0x00000000", "startupComplete=0x00000000",
                                            "beginShutdown=0x00000000", "disconnect=0x00000000"};
    EXPECT_EQ(expected, AddinSteps(run)) << host.name;
    EXPECT_TRUE(Dump(run)["quit"].asBool());
  }
}

TEST_F(AddinRunnerTest, AVersion11HostShowsTheCommandBar) {
  dialoglib::testing::ClearCalls();
  const runnertest::RunnerRun run = RunHost("WINWORD.EXE", "button 关于我们\nrender window " + Artifact("ribbon-word11-commandbar.png") + "\n",
                                "--version 11.0");
  ASSERT_EQ(0, run.status);
  const Json::Value& bars = Dump(run)["commandBars"];
  ASSERT_EQ(1u, bars.size());
  EXPECT_EQ("SorvikOffice签章", bars[0]["name"].asString());
  ASSERT_EQ(7u, bars[0]["buttons"].size());
  for (const Json::Value& button : bars[0]["buttons"]) EXPECT_TRUE(button["face"].asBool()) << button["caption"].asString();
  EXPECT_EQ(1u, dialoglib::testing::CallsOf("AboutSealDlg").size());
}

}  // namespace
