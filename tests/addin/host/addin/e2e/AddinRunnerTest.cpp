// PAVO18.ocx as the hosts meet it: installed by the install engine from a
// package holding the module as built, its dialog library and its button
// pictures, then loaded by WINWORD.EXE, EXCEL.EXE, WPS.EXE and ET.EXE from
// the registry. Each scenario is its own host process; its report and the
// dialog library's call log tell what the add-in did. The ribbons and the
// command bar are rendered to build/artifacts/ribbon-*.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <json/json.h>

#include "InstalledAddin.h"
#include "dialoglib/DialogLibTesting.h"

namespace {

using addin_runner_testing::AddinSteps;
using addin_runner_testing::PromptTexts;

const Json::Value& Dump(const runnertest::RunnerRun& run) { return addin_runner_testing::EndDump(run); }

constexpr char kNoDocument[] = "当前应用未启用编辑文档！";

struct HostCase {
  const char* executable;
  const char* name;
  std::size_t ribbonButtons;
};
const HostCase kHosts[] = {
    {"WINWORD.EXE", "word", 7}, {"WPS.EXE", "wps", 7}, {"EXCEL.EXE", "excel", 6}, {"ET.EXE", "et", 6}};

using AddinRunnerTest = addin_runner_testing::InstalledAddinTest;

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
