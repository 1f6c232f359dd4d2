/*
 * Prepares the files the seal scenarios start from, drives hosts with command scripts, and reduces
 * their dumps to values a test can compare. Stamping answers just a path; reading back opens that
 * path in a host without add-ins, and the dump is narrowed to its first document, then to shapes
 * by name. Recorded dialog calls pile up across runs, so a caller that counts verdicts clears them
 * first. Most checks here do not stop the test: a failure is recorded and a value still comes
 * back.
 */
#include "SealRunnerSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "InstalledAddin.h"
#include "dialoglib/DialogLibTesting.h"
#include "office/host/host.h"
#include "office/testing/host_testing.h"
#include "office/word/word.h"
#include "office_test_support.h"
#include "package_check.h"

namespace seal_runner_testing {

namespace office_test = winsim::office::test;

namespace {

// Cuts the fraction off instead of rounding: 156.5 becomes "156".
std::string Number(double value) { return std::to_string(static_cast<int>(value)); }

// The fixed frame of a floating shape: both positions from the page.
constexpr int kFromPage = 1;

}  // namespace

// The body is written as a package first; the text box is then added through the object model and
// saved. The host closes the document before the path is handed out, so that another process can
// open it.
std::filesystem::path WriteThreePageDocument(const std::string& name) {
  const auto path = office_test::WriteDocx(name, stamp_checks::ThreePageBody(), "", stamp_checks::ThreePagePictureParts(),
                                           stamp_checks::kThreePagePictureRelationship);
  auto host = winsim::office::testing::CreateHost(winsim::office::HostKind::Word, u"16.0", false);
  EXPECT_EQ(S_OK, host->Model().Open(path));
  winsim::com::Ptr<Word::_Application> word;
  host->Model().Application()->QueryInterface(Word::IID__Application, word.OutVoid());
  auto box = word->GetActiveDocument()->GetShapes()->AddTextboxAt(1, 300.0f, 400.0f, 120.0f, 40.0f);
  box->GetTextFrame()->GetTextRange()->PutText(u"a text box");
  EXPECT_EQ(S_OK, host->Model().Save());
  EXPECT_EQ(S_OK, host->Model().Close(u""));
  return path;
}

std::filesystem::path WriteWorkbook() {
  const auto folder = office_test::TempPath("workbook");
  std::filesystem::create_directories(folder);
  // The quotes keep paths with spaces in one piece for the shell.
  const std::string command = std::string(WINSIM_PYTHON) + " '" + WINSIM_VERIFYFLOW_FIXTURES + "/make_workbook.py' '" +
                              folder.string() + "'";
  EXPECT_EQ(0, std::system(command.c_str()));
  return folder / "sealed.xlsx";
}

std::filesystem::path StampThreePages(const std::string& button, const std::string& artifact,
                                      runnertest::RunnerRun* stamping) {
  using addin_runner_testing::InstalledAddinTest;
  const std::filesystem::path file = WriteThreePageDocument("three-pages-" + artifact + ".docx");
  // Earlier dialog calls are dropped so that the prompt check below sees this stamp alone.
  dialoglib::testing::ClearCalls();
  // The order matters: the ribbon button only starts the placement and the click sets the seal
  // down, so the dump, the save and the rendering must follow both.
  const runnertest::RunnerRun run = InstalledAddinTest::RunHost(
      "WINWORD.EXE", "open " + file.string() + "\nwait 1100\nribbon " + button + "\n" + ClickOnPage(1) +
                         "wait 200\ndump " + InstalledAddinTest::Artifact("runner-" + artifact + "-stamped.json") +
                         "\nsave\nrender page 1 " +
                         InstalledAddinTest::Artifact("stamp-" + artifact + "-page1.png") + "\nquit\n");
  EXPECT_EQ("", addin_runner_testing::FailedCommand(run));
  EXPECT_EQ(std::vector<std::string>{}, addin_runner_testing::PromptTexts()) << "the stamp asked nothing of the user";
  if (stamping != nullptr) *stamping = run;
  return file;
}

Json::Value ReadBack(const std::string& executable, const std::filesystem::path& file) {
  office_test::ExpectSoundPackage(file);
  const runnertest::RunnerRun run =
      addin_runner_testing::InstalledAddinTest::RunHost(executable, "open " + file.string() + "\n", "--no-addins");
  EXPECT_EQ("", addin_runner_testing::FailedCommand(run));
  // The result is copied out while the dump it lies in is still alive.
  return FirstDocument(addin_runner_testing::EndDump(run));
}

// Batches stay in call order, and one without seals still counts as an empty list.
std::vector<std::vector<int>> BatchVerdicts() {
  std::vector<std::vector<int>> batches;
  for (const Json::Value& call : dialoglib::testing::CallsOf("BatchVerificationDlg")) {
    std::vector<int> verdicts;
    for (const Json::Value& seal : call["args"]["seals"]) verdicts.push_back(seal["VerifyResult"].asInt());
    batches.push_back(verdicts);
  }
  return batches;
}

// The move goes to the same point before the click. The closing line feed lets callers append the
// next command directly.
std::string ClickOnPage(int page) {
  const std::string at = "page " + std::to_string(page) + " 200 300";
  return "mouse move " + at + "\nmouse click " + at + "\n";
}

// The sum is a point on the page only if both positions are measured from the page, hence the two
// checks. A left of 100 and a width of 113 give 156.5, written as 156.
std::string SealCentre(const Json::Value& picture) {
  EXPECT_EQ(kFromPage, picture["frames"][0].asInt());
  EXPECT_EQ(kFromPage, picture["frames"][1].asInt());
  return "page " + picture["anchorPage"].asString() + " " +
         Number(picture["left"].asDouble() + picture["width"].asDouble() / 2) + " " +
         Number(picture["top"].asDouble() + picture["height"].asDouble() / 2);
}

Json::Value ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  Json::Value value;
  Json::CharReaderBuilder reader;
  std::string errors;
  if (!Json::parseFromStream(reader, in, &value, &errors)) ADD_FAILURE() << file << ": " << errors;
  return value;
}

// Answers a reference into the caller's dump, which must outlive it; a dump without documents is
// taken as a workbook host's.
const Json::Value& FirstDocument(const Json::Value& hostDump) {
  const Json::Value& model = hostDump["model"];
  return model.isMember("documents") ? model["documents"][0] : model["workbooks"][0];
}

std::vector<std::string> ShapeNames(const Json::Value& document) {
  std::vector<std::string> names;
  for (const Json::Value& shape : document["shapes"]) names.push_back(shape["name"].asString());
  return names;
}

// Sorted by bytes, so "Text Box 1" comes before the WLSD names and those before the WLSI names,
// whatever order the host listed them in.
std::vector<std::string> SortedShapeNames(const Json::Value& document) {
  std::vector<std::string> names = ShapeNames(document);
  std::sort(names.begin(), names.end());
  return names;
}

const Json::Value& Shape(const Json::Value& document, const std::string& name) {
  for (const Json::Value& shape : document["shapes"])
    if (shape["name"].asString() == name) return shape;
  // Static, so the reference stays valid after a miss; the picture hash of a missing shape then
  // reads as an empty string.
  static const Json::Value kNone;
  ADD_FAILURE() << "no shape " << name;
  return kNone;
}

std::string PictureSha(const Json::Value& document, const std::string& name) {
  return Shape(document, name)["picture"]["sha256"].asString();
}

}  // namespace seal_runner_testing
