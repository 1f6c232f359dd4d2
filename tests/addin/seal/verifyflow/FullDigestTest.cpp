// Changes that the first digest cannot see, since each of its parts stops
// after as many ANSI bytes as the part has UTF-16 units: the second half of
// a Chinese text, the end of a sheet whose texts are Chinese, a price's
// fraction. Nor could the full digest's earlier form see a change among the
// characters the code page lacks (each became "?"), a value moved to the
// next cell or split across two, or a Boolean. A seal stamped now stores the
// full digest's current form and turns invalid over each of them; a seal
// stamped before keeps verifying as it always did.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "SealedDocumentFixture.h"
#include "SealedWorkbook.h"
#include "foundation/text/StringUtility.h"
#include "office_test_support.h"
#include "seal/controller/SealOperationController.h"
#include "seal/store/SealInfoStore.h"

namespace {

namespace office_test = winsim::office::test;
using verifyflow_testing::HostKind;
using verifyflow_testing::SealedDocumentTest;
using verifyflow_testing::SealRequest;
using FullForm = SealRequest::FullDigest;

std::string Utf8(std::u16string_view text) { return GetStringUtility().WideToMultiByte(CP_UTF8, text); }

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// 1,603 Chinese characters, the first one found nowhere else.
std::u16string ChineseText() {
  const std::u16string cycle = u"合同双方约定价格数量交付期限违约责任争议解决";
  std::u16string text = u"首";
  while (text.size() < 1603) text += cycle[text.size() % cycle.size()];
  return text;
}

// Names with characters code page 936 lacks, a rare one beyond the 16-bit
// plane among them.
constexpr char16_t kNames[] = u"Søren Łukasz 𠀀明";

std::u16string RewrittenEnd() {
  std::u16string text;
  const std::u16string cycle = u"货款结清验收合格";
  while (text.size() < 403) text += cycle[text.size() % cycle.size()];
  return text;
}

// The main job's sample contract and price list, written fresh.
std::filesystem::path Samples() {
  const auto folder = office_test::TempPath("samples");
  std::filesystem::create_directories(folder);
  const std::string command = std::string(WINSIM_PYTHON) + " " +
                              Quoted(std::string(WINSIM_MAINJOB_SAMPLES) + "/make_samples.py") + " " +
                              Quoted(folder.string());
  EXPECT_EQ(0, std::system(command.c_str()));
  return folder;
}

std::vector<int> BatchResults(const std::vector<Json::Value>& calls) {
  std::vector<int> results;
  if (calls.size() != 1) return results;
  for (const auto& seal : calls[0]["args"]["seals"]) results.push_back(seal["VerifyResult"].asInt());
  return results;
}

class FullDigestTest : public SealedDocumentTest {
 protected:
  using SealedDocumentTest::OpenFile;

  std::vector<int> VerifyAll() {
    ClearCalls();
    EXPECT_TRUE(GetThreadSealController().VerifyAllSeals(nullptr));
    return BatchResults(CallsOf("BatchVerificationDlg"));
  }

  // The seal menu's verification of each seal (all are token seals, which
  // show the single dialog).
  std::vector<int> VerifyEachAtCursor() {
    std::vector<SES_ESealInfo*> records;
    GetThreadSealInfoStore().CollectDocumentSeals(records);
    std::vector<int> results;
    for (SES_ESealInfo* record : records) {
      ClearCalls();
      EXPECT_TRUE(GetThreadSealController().VerifySealAtCursor(record));
      const auto single = CallsOf("SingleVerificationDlg");
      results.push_back(single.size() == 1 ? single[0]["args"]["seal"]["VerifyResult"].asInt() : -1);
    }
    return results;
  }

  // Saves the sealed document, changes its main text in the saved file as
  // an editor outside the add-in would (the stand-in's typing only
  // inserts), opens the changed file in its place and reads its seals.
  void ChangeSavedDocument(const std::u16string& from, const std::u16string& to) {
    const auto saved = office_test::TempPath("sealed.docx");
    const auto changed = office_test::TempPath("changed.docx");
    ASSERT_EQ(S_OK, Model().SaveAs(saved));
    const std::string command = std::string(WINSIM_PYTHON) + " " +
                                Quoted(std::string(WINSIM_VERIFYFLOW_FIXTURES) + "/replace_in_package.py") + " " +
                                Quoted(saved.string()) + " " + Quoted(changed.string()) + " word/document.xml " +
                                Quoted(Utf8(from)) + " " + Quoted(Utf8(to));
    ASSERT_EQ(0, std::system(command.c_str()));
    ASSERT_EQ(S_OK, Model().Close(u""));
    ASSERT_EQ(S_OK, Model().Open(changed));
    ASSERT_TRUE(GetThreadSealController().RefreshSeals());
  }

  // The user types a value over a cell of the active sheet; an empty value
  // clears the cell (a character typed and taken back).
  void TypeIntoCell(const std::u16string& sheet, const std::u16string& cell, const std::u16string& text) {
    const auto worksheet = Adapter().FindWorksheetByName(sheet);
    if (Adapter().IsSheetProtected(worksheet.Get())) {
      ASSERT_TRUE(Adapter().UnprotectWorksheet(worksheet.Get()));
    }
    seal_testing::GoToCell(Adapter(), cell);
    const std::u16string keys = text.empty() ? std::u16string(u"x\b") : text;
    for (const char16_t c : keys) SendMessageW(Model().DocumentWindow(), WM_CHAR, c, 0);
    SendMessageW(Model().DocumentWindow(), WM_CHAR, u'\r', 0);
  }
};

struct TextChange {
  const char* what;
  std::u16string from;
  std::u16string to;
  FullForm fullDigest;  // None, Earlier: the seal of an earlier release
  int result;           // 0 valid, 1 invalid
};

class ChineseTextChangeTest : public FullDigestTest, public ::testing::WithParamInterface<TextChange> {};

TEST_P(ChineseTextChangeTest, DecidesTheSeal) {
  const TextChange& c = GetParam();
  const std::u16string text = ChineseText();
  OpenFile(office_test::WriteDocx("chinese.docx", "<w:p><w:r><w:t>" + Utf8(text) + "</w:t></w:r></w:p><w:p><w:r><w:t>" +
                                                      Utf8(kNames) + "</w:t></w:r></w:p>"),
           HostKind::Word);
  SealRequest request("A1");
  if (c.fullDigest == FullForm::None) request.WithoutFullDigest();
  if (c.fullDigest == FullForm::Earlier) request.WithEarlierFullDigest();
  const SES_ESealInfo2* record = Stamp(request);
  EXPECT_EQ(c.fullDigest != FullForm::None, !record->DocDigestFull.empty());
  ChangeSavedDocument(c.from, c.to);
  EXPECT_EQ(std::vector<int>{c.result}, VerifyEachAtCursor());
  EXPECT_EQ(std::vector<int>{c.result}, VerifyAll());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChineseTextChangeTest,
    ::testing::Values(
        TextChange{"Unchanged", ChineseText().substr(1200), ChineseText().substr(1200), FullForm::Current, 0},
        TextChange{"Last403Rewritten", ChineseText().substr(1200), RewrittenEnd(), FullForm::Current, 1},
        TextChange{"FirstCharacterChanged", u"首", u"尾", FullForm::Current, 1},
        // Characters the code page lacks, each once "?".
        TextChange{"OSlashBecomesSharpS", u"Søren", u"Sßren", FullForm::Current, 1},
        TextChange{"LStrokeBecomesNAcute", u"Łukasz", u"Ńukasz", FullForm::Current, 1},
        TextChange{"RareNameCharacterBecomesTheNext", u"𠀀明", u"𠀁明", FullForm::Current, 1},
        // Seals of earlier releases: exactly as before, blind to the end.
        TextChange{"Last403RewrittenUnderAnEarlierSeal", ChineseText().substr(1200), RewrittenEnd(), FullForm::None, 0},
        TextChange{"FirstCharacterChangedUnderAnEarlierSeal", u"首", u"尾", FullForm::None, 1},
        // Seals that carry the full digest's earlier form: checked as it was computed.
        TextChange{"UnchangedUnderAnEarlierFullDigest", ChineseText().substr(1200), ChineseText().substr(1200),
                   FullForm::Earlier, 0},
        TextChange{"Last403RewrittenUnderAnEarlierFullDigest", ChineseText().substr(1200), RewrittenEnd(),
                   FullForm::Earlier, 1},
        TextChange{"OSlashBecomesSharpSUnderAnEarlierFullDigest", u"Søren", u"Sßren", FullForm::Earlier, 0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(FullDigestTest, TwoCopiesBecomingSixInTheContractsLastClauseInvalidatesEverySeal) {
  OpenFile(Samples() / "sample.docx", HostKind::Word);
  Stamp(SealRequest("A1"));
  Stamp(SealRequest("B2").Pieces({0.5f, 0.5f}, 3));
  Stamp(SealRequest("C3"));
  ASSERT_EQ((std::vector<int>{0, 0, 0}), VerifyAll());
  ChangeSavedDocument(u"two copies", u"six copies");
  EXPECT_EQ((std::vector<int>{1, 1, 1}), VerifyEachAtCursor());
  EXPECT_EQ((std::vector<int>{1, 1, 1}), VerifyAll());
}

TEST_F(FullDigestTest, AnUnchangedContractKeepsItsSealsThroughSavingAndReopening) {
  OpenFile(Samples() / "sample.docx", HostKind::Word);
  Stamp(SealRequest("A1"));
  Stamp(SealRequest("A1").WithoutFullDigest());
  Stamp(SealRequest("A1").WithEarlierFullDigest());
  ChangeSavedDocument(u"two copies", u"two copies");
  EXPECT_EQ((std::vector<int>{0, 0, 0}), VerifyAll());
}

// Text a forger changes where a reader that passes over containers would
// not look: a table nested in a cell, alternate content, right-to-left
// runs, moved text. Each is text Word shows, so each change turns the seal
// invalid.
struct HiddenPlaceChange {
  const char* what;
  std::string body;
  std::u16string from;
  std::u16string to;
  int result;
};

constexpr const char* kAlternate =
    R"(<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")"
    R"( xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml"><mc:Choice Requires="w14">)"
    R"(<w:r><w:t>三十日</w:t></w:r></mc:Choice><mc:Fallback><w:r><w:t>30日</w:t></w:r></mc:Fallback>)"
    R"(</mc:AlternateContent>)";
constexpr const char* kNestedTable =
    "<w:tbl><w:tr><w:tc><w:tbl><w:tr><w:tc><w:p><w:r><w:t>合同金额：人民币100元整</w:t></w:r></w:p></w:tc></w:tr>"
    "</w:tbl><w:p/></w:tc></w:tr></w:tbl><w:p/>";

const HiddenPlaceChange kHiddenPlaceChanges[] = {
    {"NestedTableUnchanged", kNestedTable, u"100元", u"100元", 0},
    {"NestedTable", kNestedTable, u"人民币100元整", u"人民币900000元整", 1},
    {"AlternateContent", std::string("<w:p><w:r><w:t>付款期限：</w:t></w:r>") + kAlternate + "</w:p>", u"三十日",
     u"三百日", 1},
    {"RightToLeftRuns", "<w:p><w:r><w:t>违约金：</w:t></w:r><w:dir w:val=\"rtl\"><w:r><w:t>百分之五</w:t></w:r></w:dir></w:p>",
     u"百分之五", u"百分之零", 1},
    {"MovedText",
     "<w:p><w:r><w:t>交货地点：</w:t></w:r><w:moveTo w:id=\"1\" w:author=\"a\"><w:r><w:t>北京市朝阳区</w:t></w:r>"
     "</w:moveTo></w:p>",
     u"北京市", u"深圳市", 1},
};

class HiddenPlaceChangeTest : public FullDigestTest, public ::testing::WithParamInterface<HiddenPlaceChange> {};

TEST_P(HiddenPlaceChangeTest, DecidesTheSeal) {
  const HiddenPlaceChange& c = GetParam();
  OpenFile(office_test::WriteDocx("hidden.docx", c.body), HostKind::Word);
  Stamp(SealRequest("A1"));
  ASSERT_EQ(std::vector<int>{0}, VerifyAll());
  ChangeSavedDocument(c.from, c.to);
  EXPECT_EQ(std::vector<int>{c.result}, VerifyEachAtCursor());
  EXPECT_EQ(std::vector<int>{c.result}, VerifyAll());
}

INSTANTIATE_TEST_SUITE_P(Cases, HiddenPlaceChangeTest, ::testing::ValuesIn(kHiddenPlaceChanges),
                         [](const auto& info) { return std::string(info.param.what); });

// One person's change of the price list: cells typed over (an empty value
// clears the cell) or, for what typing cannot make, the saved sheet's XML
// rewritten.
struct CellChange {
  const char* what;
  std::vector<std::pair<std::u16string, std::u16string>> typed;  // cell, value
  FullForm fullDigest;
  int result;
  std::string savedFrom = "";
  std::string savedTo = "";
};

class PriceListChangeTest : public FullDigestTest, public ::testing::WithParamInterface<CellChange> {
 protected:
  // Saves the workbook, rewrites its sheet's XML as an editor outside the
  // add-in would, opens the changed file in its place and reads its seals.
  void ChangeSavedSheet(const std::string& from, const std::string& to) {
    const auto saved = office_test::TempPath("sealed.xlsx");
    const auto changed = office_test::TempPath("changed.xlsx");
    ASSERT_EQ(S_OK, Model().SaveAs(saved));
    const std::string command = std::string(WINSIM_PYTHON) + " " +
                                Quoted(std::string(WINSIM_VERIFYFLOW_FIXTURES) + "/replace_in_package.py") + " " +
                                Quoted(saved.string()) + " " + Quoted(changed.string()) +
                                " xl/worksheets/sheet1.xml " + Quoted(from) + " " + Quoted(to);
    ASSERT_EQ(0, std::system(command.c_str()));
    ASSERT_EQ(S_OK, Model().Close(u""));
    ASSERT_EQ(S_OK, Model().Open(changed));
    ASSERT_TRUE(GetThreadSealController().RefreshSeals());
  }
};

TEST_P(PriceListChangeTest, DecidesBothSeals) {
  const CellChange& c = GetParam();
  OpenFile(Samples() / "sample.xlsx", HostKind::Excel);
  const std::string sheet = GetStringUtility().WideToMultiByte(CP_ACP, u"报价单");
  for (const char* code : {"P1", "P2"}) {
    SealRequest request(code);
    request.OnSheet(sheet);
    if (c.fullDigest == FullForm::None) request.WithoutFullDigest();
    if (c.fullDigest == FullForm::Earlier) request.WithEarlierFullDigest();
    Stamp(request);
  }
  ASSERT_EQ((std::vector<int>{0, 0}), VerifyAll());
  for (const auto& [cell, value] : c.typed) TypeIntoCell(u"报价单", cell, value);
  if (!c.savedFrom.empty()) ChangeSavedSheet(c.savedFrom, c.savedTo);
  EXPECT_EQ((std::vector<int>{c.result, c.result}), VerifyEachAtCursor());
  EXPECT_EQ((std::vector<int>{c.result, c.result}), VerifyAll());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PriceListChangeTest,
    ::testing::Values(
        CellChange{"TotalRetyped", {{u"D7", u"23800"}}, FullForm::Current, 0},
        CellChange{"Total23800Becomes98800", {{u"D7", u"98800"}}, FullForm::Current, 1},
        CellChange{"Price1200Becomes1200_99", {{u"B3", u"1200.99"}}, FullForm::Current, 1},
        CellChange{"FirstCharacterChanged", {{u"A1", u"估价单 Price list"}}, FullForm::Current, 1},
        // What joining the values without their places could not tell.
        CellChange{"Total23800MovedFromD7ToC7", {{u"C7", u"23800"}, {u"D7", u""}}, FullForm::Current, 1},
        CellChange{"Price1200Becomes12001AndQuantity10Becomes0", {{u"B3", u"12001"}, {u"C3", u"0"}}, FullForm::Current,
                   1},
        CellChange{"TrueAddedInB7", {}, FullForm::Current, 1, R"(<c r="D7")", R"(<c r="B7" t="b"><v>1</v></c><c r="D7")"},
        CellChange{"UnchangedThroughSavingAndReopening", {}, FullForm::Current, 0, R"(<c r="D7")", R"(<c r="D7")"},
        // Seals of earlier releases: exactly as before.
        CellChange{"Total23800Becomes98800UnderEarlierSeals", {{u"D7", u"98800"}}, FullForm::None, 0},
        CellChange{"Price1200Becomes1200_99UnderEarlierSeals", {{u"B3", u"1200.99"}}, FullForm::None, 0},
        CellChange{"FirstCharacterChangedUnderEarlierSeals", {{u"A1", u"估价单 Price list"}}, FullForm::None, 1},
        // Seals with the full digest's earlier form: checked as it was computed.
        CellChange{"TotalRetypedUnderAnEarlierFullDigest", {{u"D7", u"23800"}}, FullForm::Earlier, 0},
        CellChange{"Price1200Becomes1200_99UnderAnEarlierFullDigest", {{u"B3", u"1200.99"}}, FullForm::Earlier, 1},
        CellChange{"Total23800MovedFromD7ToC7UnderAnEarlierFullDigest", {{u"C7", u"23800"}, {u"D7", u""}},
                   FullForm::Earlier, 0}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
