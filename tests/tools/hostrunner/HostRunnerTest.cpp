// The runner started as WINWORD.EXE and EXCEL.EXE (and the Kingsoft names)
// in a fresh machine: it loads the test add-in through the registry, plays a
// scenario on files python-docx and openpyxl wrote, saves them, renders
// them to build/artifacts/host-*.png and reports what happened.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <json/json.h>

#include "RunnerRun.h"
#include "TestAddinControl.h"
#include "win32/module.h"
#include "win32/registry.h"
#include "winsim/machine.h"
#include "winver.h"

namespace {

// Runs the host program as a separate process and judges it from outside, by its exit status, its
// JSON report, the add-in's log and the files it leaves. SetUp registers the test add-in and
// copies the samples into C:\work of the simulated machine; a test then passes its commands as
// text to RunHost and reads the records through OfType and End. The name of the executable decides
// which host is played. Python scripts make the samples and describe saved files, so the results
// are not judged by the runner's own reader. Status 0 means that the commands worked, 2 that one
// failed, and 3 that the command file could not be read.
const std::filesystem::path kBin = HOSTRUNNER_BIN;

using runnertest::Quote;
using runnertest::RunnerRun;
using runnertest::RunShell;

// An empty variable counts as unset; the fallback is the folder "artifacts" next to the one
// holding the executables.
std::filesystem::path Artifacts() {
  const char* set = std::getenv("WINSIM_ARTIFACTS");
  return set != nullptr && *set != '\0' ? std::filesystem::path(set) : kBin.parent_path() / "artifacts";
}

// Made once per process by python-docx and openpyxl.
const std::filesystem::path& Fixtures() {
  // A static local is initialised on the first call only, so later tests in the process reuse the
  // files without starting Python again.
  static const std::filesystem::path folder = [] {
    const std::filesystem::path made = winsim::MachineRoot().parent_path() / "fixtures";
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a lambda
    // that returns a path. If the script fails, the copying in SetUp fails after it.
    EXPECT_EQ(RunShell(std::string(WINSIM_PYTHON) + " " + Quote(std::string(WINSIM_OFFICE_FIXTURES) + "/make_fixtures.py") +
                       " " + Quote(made)),
              0);
    return made;
  }();
  return folder;
}

// Registered as setup does it, with its load keys in every host's style.
void InstallTestAddin() {
  // A failed ASSERT leaves only this function. The test is marked as failed, but SetUp carries on.
  ASSERT_EQ(testaddin::Register(OFFICE_TEST_ADDIN_MODULE), S_OK);
  for (const char16_t* host : {u"Word", u"Excel", u"WPS", u"ET"}) ASSERT_TRUE(testaddin::WriteLoadKey(host));
}

RunnerRun RunHost(const std::string& executable, const std::string& commands, const std::string& options = "") {
  return runnertest::RunHost(kBin, executable, commands, options);
}

using testaddin::Logged;

// The script's output goes through a file beside the described one, because RunShell gives back
// just a status. That status is not looked at: a failed script leaves no useful text, so the
// searches in the tests fail and print what there was.
std::string Describe(const std::filesystem::path& file) {
  const std::filesystem::path out = file.string() + ".described";
  RunShell(std::string(WINSIM_PYTHON) + " " + Quote(std::string(WINSIM_OFFICE_FIXTURES) + "/describe.py") + " " + Quote(file) +
           " > " + Quote(out));
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class HostRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallTestAddin();
    documents_ = winsim::MachineRoot() / "drive_c" / "work";
    std::filesystem::create_directories(documents_);
    // Without an overwrite option copy_file throws if the target exists, so each test depends on
    // starting with an empty work folder.
    std::filesystem::copy_file(Fixtures() / "sample.docx", documents_ / "sample.docx");
    std::filesystem::copy_file(Fixtures() / "sample.xlsx", documents_ / "sample.xlsx");
  }
  std::filesystem::path documents_;
};

TEST_F(HostRunnerTest, WordPlaysTheScenarioOnADocxSavesAndRendersIt) {
  // One command per line, played in order. The click puts the insertion point into the page before
  // the typing, and saveas comes after it, so the saved file holds the typed text.
  const RunnerRun run = RunHost("WINWORD.EXE",
                          "open C:\\work\\sample.docx\n"
                          "ribbon sealButton\n"
                          "mouse click page 1 100 120\n"
                          "type Hello \n"
                          "wait 100\n"
                          "saveas C:\\work\\saved.docx\n"
                          "render page 1 host-word-page1.png\n"
                          "render window host-word-window.png\n"
                          "quit\n");
  ASSERT_EQ(run.status, 0) << run.End().toStyledString();
  // Fatal because the next lines read the first record.
  ASSERT_FALSE(run.OfType("addin").empty());
  EXPECT_EQ(run.OfType("addin")[0]["progId"].asString(), "OfficeTest.Connect");
  // The result is the HRESULT written as hex text; zero is S_OK.
  EXPECT_EQ(run.OfType("addin")[0]["result"].asString(), "0x00000000");
  EXPECT_EQ(run.OfType("start")[0]["host"].asString(), "Microsoft Word");
  // DocumentOpen reached the add-in on both Word event interfaces.
  EXPECT_TRUE(Logged("event DocumentOpen sample.docx via first"));
  EXPECT_TRUE(Logged("event DocumentOpen sample.docx via ApplicationEvents4"));
  EXPECT_TRUE(Logged("onAction sealButton context=application"));
  EXPECT_TRUE(Logged("OnBeginShutdown"));
  // Mode 0 is the disconnect mode for a host that shuts down, and vt 12 is VT_VARIANT. So the
  // custom argument must arrive as an empty one-dimensional array of variants, not as a null
  // pointer.
  EXPECT_TRUE(Logged("OnDisconnection mode=0 custom dims=1 count=0 vt=12"));
  for (const Json::Value& command : run.OfType("command")) EXPECT_TRUE(command["ok"].asBool()) << command.toStyledString();
  EXPECT_TRUE(run.End()["quit"].asBool());

  ASSERT_TRUE(std::filesystem::exists(documents_ / "saved.docx"));
  const std::string described = Describe(documents_ / "saved.docx");
  // This word was typed during the run, while the phrase checked next comes from the sample.
  // Together they show that the edit was saved and that the text around it survived.
  EXPECT_NE(described.find("Hello"), std::string::npos) << described;
  EXPECT_NE(described.find("After the page break."), std::string::npos) << described;
  // The render commands give bare file names, and these are looked for in the artifacts folder.
  EXPECT_TRUE(std::filesystem::exists(Artifacts() / "host-word-page1.png"));
  EXPECT_TRUE(std::filesystem::exists(Artifacts() / "host-word-window.png"));
}

TEST_F(HostRunnerTest, ExcelPlaysTheScenarioOnAnXlsxSavesAndRendersIt) {
  // RETURN commits the cell entry before save; the 77 is looked for in the saved file.
  const RunnerRun run = RunHost("EXCEL.EXE",
                          "open C:\\work\\sample.xlsx\n"
                          "ribbon verifyButton\n"
                          "mouse click cell E7 5 5\n"
                          "type 77\n"
                          "key RETURN\n"
                          "save\n"
                          "render sheet Numbers A1:H20 host-excel-sheet.png\n"
                          "render window host-excel-window.png\n"
                          "quit\n");
  ASSERT_EQ(run.status, 0) << run.End().toStyledString();
  EXPECT_EQ(run.OfType("start")[0]["host"].asString(), "Microsoft Excel");
  EXPECT_TRUE(Logged("event WorkbookOpen sample.xlsx via first"));
  EXPECT_TRUE(Logged("onAction verifyButton context=application"));
  EXPECT_TRUE(Logged("OnDisconnection mode=0 custom dims=1 count=0 vt=12"));
  for (const Json::Value& command : run.OfType("command")) EXPECT_TRUE(command["ok"].asBool()) << command.toStyledString();
  // Plain save writes back to the opened file, so the copy in the work folder is described. The
  // shared fixture is never opened by the host.
  const std::string described = Describe(documents_ / "sample.xlsx");
  EXPECT_NE(described.find("Numbers"), std::string::npos) << described;
  EXPECT_NE(described.find("77"), std::string::npos) << described;
  EXPECT_TRUE(std::filesystem::exists(Artifacts() / "host-excel-sheet.png"));
  EXPECT_TRUE(std::filesystem::exists(Artifacts() / "host-excel-window.png"));
}

// What the user did in one process comes back the same in the next: the
// model dump of the saved file, read again by a second runner, equals the
// first one's, apart from what lives only in the window (selection, active
// cell, view, undo).
TEST_F(HostRunnerTest, AFileSavedByOneRunnerOpensInAnotherWithTheSameModel) {
  // The edit part has no save of its own. The loop adds it, using the same name for saving in the
  // first process and opening in the second.
  struct Case {
    std::string executable;
    std::string edit;
    std::string saved;
  };
  const std::vector<Case> cases{
      {"WINWORD.EXE", "open C:\\work\\sample.docx\nmouse click page 1 100 120\ntype Hello \n", "saved.docx"},
      {"EXCEL.EXE", "open C:\\work\\sample.xlsx\nmouse click cell E7 5 5\ntype 77\nkey RETURN\n", "saved.xlsx"},
  };
  // Works on a copy of the dump, so the run's own report stays complete for the failure messages.
  auto modelOf = [](const RunnerRun& run) {
    Json::Value documents = run.End()["dump"]["model"];
    documents.removeMember("active");
    // Word dumps list "documents" and Excel dumps "workbooks"; the rest of the clean-up is the
    // same for both.
    for (Json::Value& document : documents.isMember("documents") ? documents["documents"] : documents["workbooks"]) {
      for (const char* windowOnly : {"selection", "view", "undoCount", "activeCellRef"}) document.removeMember(windowOnly);
      // The active cell is recorded for each sheet, so it has to be removed one level further
      // down.
      if (document.isMember("sheets"))
        for (Json::Value& sheet : document["sheets"]) sheet.removeMember("activeCell");
    }
    return documents;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.executable);
    // The saveas comes last, so the saved file contains the same edits as the dump at the end of
    // this run.
    const RunnerRun first = RunHost(c.executable, c.edit + "saveas C:\\work\\" + c.saved + "\n");
    ASSERT_EQ(first.status, 0) << first.End().toStyledString();
    // The second runner only opens the file; what its dump shows can come from nowhere but the
    // disk.
    const RunnerRun second = RunHost(c.executable, "open C:\\work\\" + c.saved + "\n");
    ASSERT_EQ(second.status, 0) << second.End().toStyledString();
    EXPECT_EQ(modelOf(first), modelOf(second)) << modelOf(first).toStyledString() << modelOf(second).toStyledString();
  }
}

TEST_F(HostRunnerTest, TheKingsoftNamesPlayTheirHostsWithTheirOwnKeys) {
  // Nothing is typed, so close raises no save question and the run can end with status 0.
  const RunnerRun wps = RunHost("WPS.EXE", "open C:\\work\\sample.docx\nclose\n");
  ASSERT_EQ(wps.status, 0) << wps.End().toStyledString();
  EXPECT_EQ(wps.OfType("start")[0]["host"].asString(), "WPS Writer");
  EXPECT_EQ(wps.OfType("addin")[0]["result"].asString(), "0x00000000");
  const RunnerRun et = RunHost("ET.EXE", "new\n");
  ASSERT_EQ(et.status, 0) << et.End().toStyledString();
  EXPECT_EQ(et.OfType("start")[0]["host"].asString(), "ET");
  // ET asks for its ribbon under Excel's id, so an add-in that tells hosts apart by this id treats
  // ET as Excel.
  EXPECT_TRUE(Logged("GetCustomUI Microsoft.Excel.Workbook"));
}

TEST_F(HostRunnerTest, AVersion11HostShowsTheCommandBarAndItsButtonIsClickedByCaption) {
  // The ribbon click is expected to fail and a failure stops the run, so it has to be the last
  // line. The button is named without the ampersand, which in the stored caption "Test &Seal" only
  // marks the access key.
  const RunnerRun run = RunHost("WINWORD.EXE", "button Test Seal\nrender window host-word-v11.png\nribbon sealButton\n", "--version 11.0");
  EXPECT_EQ(run.status, 2) << "a ribbon click fails where there is no ribbon";
  EXPECT_TRUE(Logged("Click Test &Seal"));
  const auto commands = run.OfType("command");
  // The failing command gets a record too: three lines, three records.
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_FALSE(commands[2]["ok"].asBool());
  // Lines are counted from 1.
  EXPECT_EQ(commands[2]["line"].asInt(), 3);
  const Json::Value& bars = run.End()["dump"]["commandBars"];
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0]["buttons"][0]["caption"].asString(), "Test &Seal");
  // The dump holds a path to the button's picture, so the file itself must have been written.
  EXPECT_TRUE(std::filesystem::exists(bars[0]["buttons"][0]["facePng"].asString()));
}

// A file's path is the rest of the line: a checkout or an artifacts folder
// whose path holds a space works.
TEST_F(HostRunnerTest, FilePathsMayHoldSpaces) {
  const std::filesystem::path folder = Artifacts() / "with space";
  // The first path is spelled out in full and the other two are relative, yet the three files must
  // end up in the same folder. That also fixes where relative names start.
  const RunnerRun run = RunHost("WINWORD.EXE", "new\nrender window " + (folder / "window.png").string() +
                                                   "\ndump with space/dump.json\nrender page 1 with space/page.png\n");
  ASSERT_EQ(run.status, 0) << run.End().toStyledString();
  EXPECT_TRUE(std::filesystem::exists(folder / "window.png"));
  EXPECT_TRUE(std::filesystem::exists(folder / "dump.json"));
  EXPECT_TRUE(std::filesystem::exists(folder / "page.png"));
}

TEST_F(HostRunnerTest, ExitStatusesTellAFailedCommandFromAnUnreadableFile) {
  // The last "new" must never run: of three lines only two are reported, the second one as failed.
  const RunnerRun bad = RunHost("WINWORD.EXE", "new\nfly to the moon\nnew\n");
  EXPECT_EQ(bad.status, 2);
  ASSERT_EQ(bad.OfType("command").size(), 2u) << "the run stops at the failing line";
  EXPECT_EQ(bad.OfType("command")[1]["line"].asInt(), 2);
  EXPECT_EQ(bad.OfType("command")[1]["message"].asString(), "unknown command");
  EXPECT_EQ(bad.End()["status"].asInt(), 2);

  const std::filesystem::path report = winsim::MachineRoot().parent_path() / "missing-report.jsonl";
  // Started through the shell and not through RunHost, which takes the text of the commands; here
  // the command file itself has to be missing.
  EXPECT_EQ(RunShell(Quote(kBin / "WINWORD.EXE") + " --report " + Quote(report) + " /no/such/commands.txt 2>/dev/null"), 3);
  std::ifstream in(report);
  std::string text;
  // No command was played, so the first line of the report already has to carry the status.
  std::getline(in, text);
  // A plain text search, so it relies on the report being written without a space after the colon.
  EXPECT_NE(text.find("\"status\":3"), std::string::npos) << text;
}

// Workbooks as people send them: a chart sheet in front of the worksheets,
// a sheet name with spaces (quoted in a command), and a workbook protected
// with a password, whose refusal carries the reader's reason.
TEST_F(HostRunnerTest, ChartSheetsInFrontSpacedSheetNamesAndRefusedOpens) {
  // The chart sheet is inserted at index 0 and made active, so the workbook opens on a sheet
  // without cells.
  const std::string make =
      "from openpyxl import Workbook\n"
      "from openpyxl.chart import BarChart, Reference\n"
      "wb = Workbook()\n"
      "ws = wb.active\n"
      "ws.title = 'Activity by Day'\n"
      "ws.append([1, 2, 3])\n"
      "cs = wb.create_chartsheet('Chart', 0)\n"
      "chart = BarChart()\n"
      "chart.add_data(Reference(ws, min_col=1, min_row=1, max_col=3, max_row=1))\n"
      "cs.add_chart(chart)\n"
      "wb.active = 0\n"
      "wb.save(" + Quote(documents_ / "charts-first.xlsx") + ")\n";
  const std::filesystem::path script = documents_ / "make.py";
  // The temporary stream closes with this statement, so Python finds the whole script on disk.
  std::ofstream(script) << make;
  ASSERT_EQ(RunShell(std::string(WINSIM_PYTHON) + " " + Quote(script)), 0);
  // Both strings are built with explicit lengths, 8 + 1024 = 1032 bytes. A plain literal would end
  // at its first NUL.
  std::ofstream(documents_ / "locked.xlsx", std::ios::binary)
      << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << std::string(1024, '\0');

  // show-worksheet has to come before the cell click, since the chart sheet in front has no cell
  // to hit. The refused open stands last because it ends the run.
  const RunnerRun run = RunHost("EXCEL.EXE",
                                "open C:\\work\\charts-first.xlsx\n"
                                "show-worksheet\n"
                                "mouse click cell B1 5 5\n"
                                "type 7\n"
                                "key RETURN\n"
                                "render sheet \"Activity by Day\" A1:C3 \"host excel spaced.png\"\n"
                                "open C:\\work\\locked.xlsx\n");
  EXPECT_EQ(run.status, 2);
  const std::vector<Json::Value> commands = run.OfType("command");
  ASSERT_EQ(commands.size(), 7u) << run.End().toStyledString();
  // Covers the first six of the seven records; the last is the refused open. Comparing i + 1
  // avoids subtracting from an unsigned size.
  for (std::size_t i = 0; i + 1 < commands.size(); ++i) EXPECT_TRUE(commands[i]["ok"].asBool()) << commands[i].toStyledString();
  EXPECT_TRUE(std::filesystem::exists(Artifacts() / "host excel spaced.png"));
  EXPECT_FALSE(commands.back()["ok"].asBool());
  EXPECT_NE(commands.back()["message"].asString().find("an encrypted package"), std::string::npos)
      << commands.back().toStyledString();
}

TEST_F(HostRunnerTest, TheHostsOwnSaveQuestionIsAnsweredFromTheCommandFileOrRecordedUnanswered) {
  const RunnerRun run = RunHost("WINWORD.EXE",
                          "open C:\\work\\sample.docx\n"
                          "type x\n"
                          "close\n");
  // Unanswered, the question answers Cancel: the document stays open and
  // Close answers the host's "cancelled" error, which stops the run.
  EXPECT_EQ(run.status, 2);
  ASSERT_FALSE(run.OfType("command").empty());
  // The last record belongs to close, the command that stopped the run.
  EXPECT_EQ(run.OfType("command").back()["result"].asString(), "0x800A1066");
  const auto questions = run.OfType("question");
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_FALSE(questions[0]["answered"].asBool());
  // An unanswered question is reported twice: as a record of its own when it comes up, and in the
  // final dump.
  EXPECT_EQ(run.End()["dump"]["unansweredQuestions"].size(), 1u);

  // The answer has to be given before close, which is the command that raises the question. With
  // "no" the change is dropped, the document closes and the run ends with status 0.
  const RunnerRun answered = RunHost("WINWORD.EXE",
                               "open C:\\work\\sample.docx\n"
                               "type y\n"
                               "answer save no\n"
                               "close\n");
  ASSERT_EQ(answered.status, 0);
  ASSERT_EQ(answered.OfType("question").size(), 1u);
  EXPECT_EQ(answered.OfType("question")[0]["answer"].asString(), "no");
}

TEST_F(HostRunnerTest, EachNameCarriesTheHostsVersionResourceAndFileVersionSetsIt) {
  for (const char* name : {"WINWORD.EXE", "EXCEL.EXE", "WPS.EXE", "ET.EXE"}) {
    // The version functions take a Windows path, so the host's path is converted first.
    const std::u16string path = winsim::FromHostPath(kBin / name);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    // A size of 0 is how this function reports failure, for example when the file has no version
    // resource.
    ASSERT_GT(size, 0u) << name;
    std::vector<unsigned char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The pointer leads into block and is not a copy, so block must stay alive while fixed is
    // read.
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", reinterpret_cast<void**>(&fixed), &length));
    // Each DWORD packs two parts of the version, the first in the high 16 bits. The two checks
    // together read 16.0.4266.1001.
    EXPECT_EQ(fixed->dwFileVersionMS, (16u << 16) | 0u) << name;
    EXPECT_EQ(fixed->dwFileVersionLS, (4266u << 16) | 1001u) << name;
  }
  // A copy of its own, so the build's files keep their version.
  const std::filesystem::path copy = winsim::MachineRoot().parent_path() / "office11" / "WINWORD.EXE";
  std::filesystem::create_directories(copy.parent_path());
  std::filesystem::copy_file(kBin / "WINWORD.EXE", copy);
  std::ofstream(copy.parent_path() / "empty.txt") << "";
  // An empty command file is a valid run with nothing to do, so status 0 is expected. The new
  // version is then read from the copied executable, which shows that the option changed the file
  // itself.
  ASSERT_EQ(RunShell(Quote(copy) + " --file-version 11,0,8173,0 --no-addins " + Quote(copy.parent_path() / "empty.txt") +
                     " >/dev/null 2>&1"),
            0);
  const std::u16string path = winsim::FromHostPath(copy);
  DWORD handle = 0;
  std::vector<unsigned char> block(GetFileVersionInfoSizeW(path.c_str(), &handle));
  // A size of 0 gives an empty block, so this assertion also catches a failed size query.
  ASSERT_FALSE(block.empty());
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, (11u << 16) | 0u);
  // 11,0,8173,0 has 0 as its last part, so the low 16 bits stay clear.
  EXPECT_EQ(fixed->dwFileVersionLS, 8173u << 16);
}

}  // namespace
