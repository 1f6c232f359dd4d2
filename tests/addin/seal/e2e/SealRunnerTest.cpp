// The seal flows as a user meets them: PAVO18.ocx installed by the install
// engine and loaded from the registry by WINWORD.EXE or EXCEL.EXE, the seal
// stamped by a ribbon click and a mouse click in the runner's own message
// loop, signed by the local seal server, saved to a .docx or .xlsx file.
// Each step that must survive the file is checked in a later process: the
// saved file read back by a host without the add-in, and the document
// reopened with it. Stamped pages are rendered to build/artifacts/stamp-*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <json/json.h>

#include <host/adapter/OfficeDocAdapter.h>
#include <seal/controller/SealOperationController.h>
#include <seal/record/SealInfo.h>

#include "InstalledAddin.h"
#include "SealRunnerSupport.h"
#include "dialoglib/DialogLibTesting.h"
#include "winsim/machine.h"

namespace {

using addin_runner_testing::FailedCommand;
using addin_runner_testing::kSealCode;
using addin_runner_testing::PromptTexts;
using namespace seal_runner_testing;
using stamp_checks::SignatureVerifiesWithTheSealCertificate;

const std::string kPassword = winsim::Utf16ToUtf8(kDefaultProtectionPassword);

class SealRunnerTest : public addin_runner_testing::InstalledAddinTest {
 protected:
  void SetUp() override {
    InstalledAddinTest::SetUp();
    if (HasFatalFailure()) return;
    StartSealServer();
  }
};

// The shapes, the record and its signature as the saved file holds them,
// read by a host without the add-in.
TEST_F(SealRunnerTest, ASingleSealOnPageOneIsSignedIntoTheSavedFile) {
  runnertest::RunnerRun stamping;
  const std::filesystem::path file = StampThreePages("BtEleSeal", "single", &stamping);
  // While placing, the seal is the cursor at its printed size: 40 mm at 96 dpi.
  bool sealCursor = false;
  for (const Json::Value& cursor : stamping.OfType("cursor"))
    sealCursor = sealCursor || (cursor["width"].asInt() == 151 && cursor["height"].asInt() == 151);
  EXPECT_TRUE(sealCursor);
  const Json::Value document = ReadBack("WINWORD.EXE", file);
  ASSERT_TRUE(document.isObject()) << "the saved file reads back";
  const std::string picture = std::string("WLSI&") + kSealCode + "_001";
  const std::string data = std::string("WLSD&") + kSealCode + "_001";
  // A host lists shapes in their anchors' order in the text, which the click decides.
  EXPECT_EQ((std::vector<std::string>{"Text Box 1", data, picture}), SortedShapeNames(document));
  EXPECT_TRUE(Shape(document, picture)["visible"].asBool());
  EXPECT_FALSE(Shape(document, data)["visible"].asBool()) << "the record shape is hidden";
  EXPECT_NEAR(113.0, Shape(document, picture)["width"].asDouble(), 1.0) << "40 mm in points";
  EXPECT_EQ(1u, Shape(document, picture)["anchorPage"].asUInt());
  EXPECT_NE(-1, document["protection"]["type"].asInt()) << "the saved document is protected";
  EXPECT_EQ(1u, document["inlineShapes"].size()) << "the user's picture is still there";

  const std::u16string stored = winsim::Utf8ToUtf16(Shape(document, data)["text"].asString());
  SES_ESealInfo2 record;
  ASSERT_TRUE(record.Load(stored));
  EXPECT_EQ(data, record.DataId);
  EXPECT_EQ(1, record.CurrentPage);
  EXPECT_EQ(SealMode_SingleSeal, record.sealTypeEx);
  EXPECT_FALSE(record.SealTime.empty());
  stamp_checks::ExpectMembersInRecordOrder(stored);
  stamp_checks::ExpectEncryptedDigestIsTheDigest(record);
  EXPECT_TRUE(SignatureVerifiesWithTheSealCertificate(record));
  record.DocDigest[0] = record.DocDigest[0] == '0' ? '1' : '0';
  EXPECT_FALSE(SignatureVerifiesWithTheSealCertificate(record)) << "a check that cannot fail proves nothing";
}

// Reopened, the seal loads without a question and verifies, by the ribbon
// and by its own menu; a change typed into the body makes it invalid and
// redraws its picture once.
TEST_F(SealRunnerTest, ASavedSealReopensVerifiesAndFollowsAChange) {
  const std::filesystem::path file = StampThreePages("BtEleSeal", "reopen");
  const Json::Value stamped = ReadBack("WINWORD.EXE", file);
  const Json::Value& picture = Shape(stamped, std::string("WLSI&") + kSealCode + "_001");
  const std::string onSeal = SealCentre(picture);

  dialoglib::testing::ClearCalls();
  Json::Value answers = StampingAnswers();
  answers["passwordCheck"] = 0;
  dialoglib::testing::WriteAnswers(answers);
  const std::string before = Artifact("runner-verify-before.json");
  const std::string after = Artifact("runner-verify-after.json");
  runnertest::RunnerRun run = RunHost(
      "WINWORD.EXE", "open " + file.string() + "\nwait 1100\nribbon BtVerSeal\n"
                     // the seal's own menu: verify this seal
                     "answer menu 32796\nmouse rclick " + onSeal + "\nwait 200\n"
                     // a change typed into the body
                     "unprotect " + kPassword + "\ntype changed\nribbon BtVerSeal\ndump " +
                     before + "\nribbon BtVerSeal\ndump " + after + "\nrender page 1 " +
                     Artifact("stamp-invalid-page1.png") + "\nquit\n");
  ASSERT_EQ("", FailedCommand(run));
  EXPECT_EQ(std::vector<std::string>{}, PromptTexts()) << "the seals loaded without a prompt";
  EXPECT_EQ((std::vector<std::vector<int>>{{0}, {1}, {1}}), BatchVerdicts());
  const auto single = dialoglib::testing::CallsOf("SingleVerificationDlg");
  ASSERT_EQ(1u, single.size()) << "the menu's verification";
  EXPECT_EQ(0, single[0]["args"]["seal"]["VerifyResult"].asInt());
  const std::string name = std::string("WLSI&") + kSealCode + "_001";
  const std::string redrawn = PictureSha(FirstDocument(ReadJson(before)), name);
  EXPECT_NE(picture["picture"]["sha256"].asString(), redrawn) << "redrawn with the invalid mark";
  EXPECT_EQ(redrawn, PictureSha(FirstDocument(ReadJson(after)), name)) << "a second verification redraws nothing";
}

// Cross-page halves over three pages and a QR seal, each read back from
// its file and verified valid when reopened.
TEST_F(SealRunnerTest, CrossPageAndQRSealsAreSavedWholeAndVerify) {
  struct Case {
    const char* name;
    const char* button;
    std::int32_t mode;
    std::vector<std::string> shapes;  // after the user's text box
    int renderedPages;
  };
  const std::string code = kSealCode;
  const Case cases[] = {
      {"crosspage-halves", "BtPagPaperSeal", SealMode_PagingSeal,
       {"WLSI&" + code + "_001_000", "WLSI&" + code + "_001_001", "WLSI&" + code + "_001_002",
        "WLSI&" + code + "_001_003", "WLSD&" + code + "_001_000"},
       3},
      {"qrcode", "BtQRCode", SealMode_QRCodeSeal, {"WLSI&" + code + "_001", "WLSD&" + code + "_001"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json::Value answers = StampingAnswers();
    answers["pagingOptions"]["IsSplitHalf"] = 1;
    dialoglib::testing::WriteAnswers(answers);
    const std::filesystem::path file = StampThreePages(c.button, c.name);
    const Json::Value document = ReadBack("WINWORD.EXE", file);
    std::vector<std::string> expected{"Text Box 1"};
    expected.insert(expected.end(), c.shapes.begin(), c.shapes.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, SortedShapeNames(document));
    SES_ESealInfo2 record;
    ASSERT_TRUE(record.Load(winsim::Utf8ToUtf16(Shape(document, c.shapes.back())["text"].asString())));
    EXPECT_EQ(c.mode, record.sealTypeEx);
    EXPECT_TRUE(SignatureVerifiesWithTheSealCertificate(record));

    dialoglib::testing::ClearCalls();
    std::string commands = "open " + file.string() + "\nwait 1100\nribbon BtVerSeal\n";
    for (int page = 2; page <= c.renderedPages; ++page)
      commands += "render page " + std::to_string(page) + " " +
                  Artifact("stamp-" + std::string(c.name) + "-page" + std::to_string(page) + ".png") + "\n";
    const runnertest::RunnerRun run = RunHost("WINWORD.EXE", commands);
    ASSERT_EQ("", FailedCommand(run));
    EXPECT_EQ((std::vector<std::vector<int>>{{0}}), BatchVerdicts());
  }
}

// The halves as laid out and rendered: the left half on the earlier page's
// right edge, the right half on the later page's left edge.
// Each later piece is anchored at the first position of its page, which
// must lie in a paragraph that begins there: the pages are read from the
// saved file's layout, not from the anchor's last character.
TEST_F(SealRunnerTest, CrossPageHalvesAreLaidOutOnTheirOwnPages) {
  Json::Value answers = StampingAnswers();
  answers["pagingOptions"]["IsSplitHalf"] = 1;
  dialoglib::testing::WriteAnswers(answers);
  const Json::Value document = ReadBack("WINWORD.EXE", StampThreePages("BtPagPaperSeal", "crosspage-laid-out"));
  const std::string piece = std::string("WLSI&") + kSealCode + "_001_00";
  const std::vector<unsigned> pages{1, 2, 2, 3};
  for (std::size_t part = 0; part < pages.size(); ++part)
    EXPECT_EQ(pages[part], Shape(document, piece + std::to_string(part))["anchorPage"].asUInt()) << part;
}

// Two seals; the seal menu removes one (the other stays whole, the document
// protected), then the other (the protection goes with it). Saved and read
// back, nothing of the removed seals is left to load again.
TEST_F(SealRunnerTest, TheSealMenuRemovesOneSealThenTheLast) {
  const std::filesystem::path file = WriteThreePageDocument("two-seals.docx");
  runnertest::RunnerRun run = RunHost("WINWORD.EXE", "open " + file.string() + "\nwait 1100\nribbon BtEleSeal\n" +
                                                         ClickOnPage(1) + "wait 200\nribbon BtEleSeal\n" +
                                                         ClickOnPage(2) + "wait 200\nsave\nquit\n");
  ASSERT_EQ("", FailedCommand(run));
  const std::string code = kSealCode;
  const std::vector<std::string> first{"WLSI&" + code + "_001", "WLSD&" + code + "_001"};
  const std::vector<std::string> second{"WLSI&" + code + "_002", "WLSD&" + code + "_002"};
  const Json::Value stamped = ReadBack("WINWORD.EXE", file);
  ASSERT_EQ((std::vector<std::string>{"Text Box 1", first[1], second[1], first[0], second[0]}), SortedShapeNames(stamped));

  Json::Value answers = StampingAnswers();
  answers["passwordCheck"] = 0;
  dialoglib::testing::WriteAnswers(answers);
  const std::string afterOne = Artifact("runner-removed-one.json");
  run = RunHost("WINWORD.EXE", "open " + file.string() + "\nwait 1100\nanswer menu 32776\nmouse rclick " +
                                   SealCentre(Shape(stamped, first[0])) + "\nwait 200\ndump " + afterOne +
                                   "\nanswer menu 32776\nmouse rclick " + SealCentre(Shape(stamped, second[0])) +
                                   "\nwait 200\nsave\nquit\n");
  ASSERT_EQ("", FailedCommand(run));
  EXPECT_EQ(2u, dialoglib::testing::CallsOf("VerifyPassWordDlg").size());
  const Json::Value afterOneDump = ReadJson(afterOne);
  const Json::Value& one = FirstDocument(afterOneDump);
  EXPECT_EQ((std::vector<std::string>{"Text Box 1", second[1], second[0]}), SortedShapeNames(one));
  EXPECT_EQ(PictureSha(stamped, second[0]), PictureSha(one, second[0])) << "the other seal is untouched";
  EXPECT_NE(-1, one["protection"]["type"].asInt()) << "a seal is left: still protected";

  const Json::Value none = ReadBack("WINWORD.EXE", file);
  EXPECT_EQ(std::vector<std::string>{"Text Box 1"}, ShapeNames(none));
  EXPECT_EQ(-1, none["protection"]["type"].asInt()) << "the last seal took the protection with it";
}

// A refused SMS check: nothing of the stamp stays, the protection is as
// before the click and the undo list keeps the user's entries.
TEST_F(SealRunnerTest, ARefusedSmsCheckLeavesTheDocumentAsItWas) {
  Json::Value answers = StampingAnswers();
  answers["seal"]["OnlineMode"] = 1;
  answers["smsCheck"] = 1;
  dialoglib::testing::WriteAnswers(answers);
  const std::filesystem::path file = WriteThreePageDocument("refused.docx");
  const std::string before = Artifact("runner-refused-before.json");
  const runnertest::RunnerRun run = RunHost("WINWORD.EXE", "open " + file.string() + "\nwait 1100\ntype x\ndump " +
                                                               before + "\nribbon BtEleSeal\n" + ClickOnPage(1) +
                                                               "wait 200\n");
  ASSERT_EQ("", FailedCommand(run));
  EXPECT_EQ(1u, dialoglib::testing::CallsOf("SmsSignVerDlg").size()) << "the check was asked";
  const Json::Value beforeDump = ReadJson(before);
  const Json::Value& was = FirstDocument(beforeDump);
  const Json::Value& is = FirstDocument(addin_runner_testing::EndDump(run));
  EXPECT_EQ(std::vector<std::string>{"Text Box 1"}, ShapeNames(is));
  EXPECT_EQ(was["protection"], is["protection"]);
  EXPECT_EQ(-1, is["protection"]["type"].asInt());
  // The set-up before the click (revisions accepted, the protection tried)
  // adds entries of its own; what matters is that the user's are kept.
  EXPECT_LE(was["undoCount"].asInt(), is["undoCount"].asInt()) << "the undo list is not cleared";
  EXPECT_LT(0, was["undoCount"].asInt()) << "the user's typing is undoable";
}

// A seal on protected Sheet2 (a chart sheet before it), saved; each later
// process changes the workbook one way and verifies.
TEST_F(SealRunnerTest, AWorksheetSealFollowsItsOwnSheet) {
  const std::filesystem::path file = WriteWorkbook();
  runnertest::RunnerRun run =
      RunHost("EXCEL.EXE", "open " + file.string() + "\nwait 1100\ngoto Sheet2!A1\nprotect " + kPassword +
                               "\nribbon BtEleSeal\nmouse move cell C6 0 0\nmouse click cell C6 0 0\nwait 200\nsave\n"
                               "render sheet Sheet2 A1:H20 " + Artifact("stamp-sheet2.png") + "\nquit\n");
  ASSERT_EQ("", FailedCommand(run));
  const Json::Value stamped = ReadBack("EXCEL.EXE", file);
  const Json::Value& sheet2 = stamped["sheets"][2];
  ASSERT_EQ("Sheet2", sheet2["name"].asString());
  const std::string code = kSealCode;
  EXPECT_EQ((std::vector<std::string>{"WLSI&" + code + "_001", "WLSD&" + code + "_001_000"}), ShapeNames(sheet2));
  EXPECT_TRUE(sheet2["protection"]["contents"].asBool()) << "its owner's protection is back";
  SES_ESealInfo2 record;
  ASSERT_TRUE(record.Load(winsim::Utf8ToUtf16(Shape(sheet2, "WLSD&" + code + "_001_000")["alternativeText"].asString())));
  EXPECT_EQ("Sheet2", record.XlsSheetName);
  EXPECT_TRUE(SignatureVerifiesWithTheSealCertificate(record));

  struct Case {
    const char* change;
    std::string commands;
    int verdict;
    int editedSheet;  // the dump's index of the sheet whose A2 was typed into; -1: none
  };
  const Case cases[] = {
      {"nothing", "", 0, -1},
      {"an edit on Sheet1", "goto Sheet1!A2\ntype edit\nkey RETURN\n", 0, 0},
      {"an edit on Sheet2", "goto Sheet2!A2\nunprotect " + kPassword + "\ntype edit\nkey RETURN\n", 1, 2},
      {"Sheet2 renamed", "rename-sheet Sheet2 Renamed\n", 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    const std::filesystem::path copy = file.parent_path() / "changed.xlsx";
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
    dialoglib::testing::ClearCalls();
    run = RunHost("EXCEL.EXE", "open " + copy.string() + "\nwait 1100\n" + c.commands + "ribbon BtVerSeal\n");
    ASSERT_EQ("", FailedCommand(run));
    EXPECT_EQ((std::vector<std::vector<int>>{{c.verdict}}), BatchVerdicts());
    if (c.editedSheet >= 0) {
      EXPECT_EQ("edit", FirstDocument(addin_runner_testing::EndDump(run))["sheets"][c.editedSheet]["values"]["A2"].asString());
    }
  }
}

}  // namespace
