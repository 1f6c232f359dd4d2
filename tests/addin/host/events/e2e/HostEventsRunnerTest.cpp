// The add-in's answers to the host's events, seen from outside: PAVO18.ocx
// installed by the install engine and loaded from the registry by
// WINWORD.EXE and EXCEL.EXE, each scenario its own process. The files on
// disk tell what a close saved; the runner's report tells what the add-in
// asked and showed, and when.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <json/json.h>

#include "InstalledAddin.h"
#include "SealRunnerSupport.h"
#include "dialoglib/DialogLibTesting.h"
#include "office_test_support.h"

namespace {

using addin_runner_testing::EndDump;
using addin_runner_testing::FailedCommand;
using addin_runner_testing::kSealCode;
using namespace seal_runner_testing;
namespace office_test = winsim::office::test;

using HostEventsRunnerTest = addin_runner_testing::InstalledAddinTest;

// Whether any part of a saved package holds the text.
bool FileHolds(const std::filesystem::path& file, const std::string& text) {
  for (const auto& [name, bytes] : office_test::Entries(file))
    if (bytes.find(text) != std::string::npos) return true;
  return false;
}

// The documents (or workbooks) open at the end of a run.
const Json::Value& OpenDocuments(const runnertest::RunnerRun& run) {
  const Json::Value& model = EndDump(run)["model"];
  return model.isMember("documents") ? model["documents"] : model["workbooks"];
}

std::vector<std::string> DocumentNames(const runnertest::RunnerRun& run) {
  std::vector<std::string> names;
  for (const Json::Value& document : OpenDocuments(run)) names.push_back(document["name"].asString());
  return names;
}

std::vector<std::string> Texts(const runnertest::RunnerRun& run, const std::string& type, const std::string& member) {
  std::vector<std::string> texts;
  for (const Json::Value& line : run.OfType(type)) texts.push_back(line[member].asString());
  return texts;
}

// Two documents with changes, B active; A (not the active one) closes.
// The question names A; the answer saves, drops or keeps A, never B; a
// save that fails keeps A open and unsaved on disk.
TEST_F(HostEventsRunnerTest, TheCloseQuestionActsOnTheClosingDocumentNotTheActiveOne) {
  struct Host {
    const char* executable;
    const char* extension;
    const char* saveMember;
    std::string caption;
    std::string edit;  // typed into the active document
  };
  const Host hosts[] = {
      {"WINWORD.EXE", ".docx", "Word.Document.Save", "Microsoft Word", "type EDITED\n"},
      {"EXCEL.EXE", ".xlsx", "Excel.Workbook.Save", "Microsoft Excel", "goto Sheet1!A2\ntype EDITED\nkey RETURN\n"},
  };
  struct Answer {
    const char* answer;
    bool saveFails;
    bool aSavedOnDisk;
    bool aStaysOpen;
  };
  const Answer answers[] = {
      {"yes", false, true, false}, {"no", false, false, false}, {"cancel", false, false, true}, {"yes", true, false, true}};
  for (const Host& host : hosts) {
    for (const Answer& c : answers) {
      SCOPED_TRACE(std::string(host.executable) + " " + c.answer + (c.saveFails ? ", the save fails" : ""));
      std::filesystem::path files[2];
      for (int i = 0; i < 2; ++i) {
        const std::string name = std::string(i == 0 ? "A" : "B") + host.extension;
        if (std::string(host.extension) == ".docx") {
          files[i] = office_test::WriteDocx(name, "<w:p><w:r><w:t>Contract</w:t></w:r></w:p>");
        } else {
          files[i] = office_test::TempPath(name);
          std::filesystem::copy_file(WriteWorkbook(), files[i], std::filesystem::copy_options::overwrite_existing);
        }
      }
      const std::string a = files[0].filename().string();
      const std::string b = files[1].filename().string();
      std::string commands = "open " + files[0].string() + "\nopen " + files[1].string() + "\nwait 1100\nactivate " + a +
                             "\n" + host.edit + "activate " + b + "\n" + host.edit;
      if (c.saveFails) commands += std::string("fault ") + host.saveMember + " 1 0x80004005\n";
      commands += std::string("answer box ") + c.answer + "\nclose " + a + "\n";
      const runnertest::RunnerRun run = RunHost(host.executable, commands);
      ASSERT_EQ("", FailedCommand(run));

      EXPECT_EQ(std::vector<std::string>{"是否保存对 " + a + " 的更改？"}, Texts(run, "messageBox", "text"));
      EXPECT_EQ(std::vector<std::string>{host.caption}, Texts(run, "messageBox", "caption"));
      EXPECT_TRUE(run.OfType("question").empty()) << "the host asks nothing of its own";
      EXPECT_EQ(c.aSavedOnDisk, FileHolds(files[0], "EDITED"));
      EXPECT_FALSE(FileHolds(files[1], "EDITED")) << "the active document is not saved";
      const std::vector<std::string> open =
          c.aStaysOpen ? std::vector<std::string>{a, b} : std::vector<std::string>{b};
      EXPECT_EQ(open, DocumentNames(run));
      for (const Json::Value& document : OpenDocuments(run))
        EXPECT_FALSE(document["saved"].asBool()) << document["name"].asString() << " keeps its changes";
    }
  }
}

// A new workbook's "Yes" opens Save As; the workbook is written where the
// user chose and closes.
TEST_F(HostEventsRunnerTest, ExcelsSaveAsWritesTheNewWorkbookWhereTheUserChose) {
  const std::filesystem::path chosen = office_test::TempPath("chosen.xlsx");
  const runnertest::RunnerRun run = RunHost(
      "EXCEL.EXE", "new\nwait 1100\ntype EDITED\nkey RETURN\nanswer saveas " + chosen.string() + "\nanswer box yes\nclose\n");
  ASSERT_EQ("", FailedCommand(run));
  ASSERT_EQ(1u, run.OfType("messageBox").size());
  const std::vector<Json::Value> questions = run.OfType("question");
  ASSERT_EQ(1u, questions.size()) << "only the Save As dialog the add-in opened";
  EXPECT_EQ("saveas", questions[0]["kind"].asString());
  ASSERT_TRUE(std::filesystem::exists(chosen));
  EXPECT_TRUE(FileHolds(chosen, "EDITED"));
  EXPECT_TRUE(DocumentNames(run).empty());
}

// A stamped document reopened: the open task (run by the add-in's frame
// timer from the runner's message loop) loads the seals again, so the mouse
// hook knows the seal picture. A left click on it is swallowed (without
// the add-in the host selects the picture); a right click arms the seal's
// menu, which the frame step opens only once time runs in the loop.
TEST_F(HostEventsRunnerTest, AReopenedSealIsGuardedByTheHookAndItsMenuOpensOnTheTimer) {
  StartSealServer();
  const std::filesystem::path file = StampThreePages("BtEleSeal", "events-reopen");
  const Json::Value stamped = ReadBack("WINWORD.EXE", file);
  const std::string picture = std::string("WLSI&") + kSealCode + "_001";
  const std::string onSeal = SealCentre(Shape(stamped, picture));
  const std::string clicked = Artifact("runner-hook-clicked.json");
  const std::string commands = "open " + file.string() + "\nwait 1100\nmouse click " + onSeal + "\ndump " + clicked +
                               "\nanswer menu 0\nmouse rclick " + onSeal + "\nwait 100\n";

  const runnertest::RunnerRun bare = RunHost("WINWORD.EXE", commands, "--no-addins");
  ASSERT_EQ("", FailedCommand(bare));
  const Json::Value bareClick = ReadJson(clicked);
  EXPECT_EQ(picture, FirstDocument(bareClick)["selection"]["shape"].asString())
      << "without the add-in the host selects the seal picture";
  EXPECT_TRUE(bare.OfType("popupMenu").empty());

  const runnertest::RunnerRun run = RunHost("WINWORD.EXE", commands);
  ASSERT_EQ("", FailedCommand(run));
  const Json::Value afterClick = ReadJson(clicked);
  EXPECT_FALSE(FirstDocument(afterClick)["selection"].isMember("shape")) << "the click on the seal was swallowed";
  EXPECT_NE(8, FirstDocument(afterClick)["selection"]["type"].asInt());

  // The menu's line follows the wait's command line, not the right click's.
  std::string before;
  const Json::Value* menu = nullptr;
  for (const Json::Value& line : run.lines) {
    if (line["type"].asString() == "command") before = line["text"].asString();
    if (line["type"].asString() == "popupMenu" && menu == nullptr) {
      menu = &line;
      EXPECT_EQ("wait 100", before) << "the menu opens in a frame step, after the right click";
    }
  }
  ASSERT_NE(nullptr, menu) << "the right click on the reloaded seal armed its menu";
  std::vector<std::string> items;
  for (const Json::Value& item : (*menu)["items"]) items.push_back(item["text"].asString());
  EXPECT_EQ((std::vector<std::string>{"签章验证", "撤消签章"}), items);
  EXPECT_EQ(std::vector<std::string>{}, addin_runner_testing::PromptTexts()) << "the seals loaded without a prompt";
}

}  // namespace
