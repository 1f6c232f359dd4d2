// Seals in a workbook: what changes a seal on Sheet2 (an edit on Sheet2, a
// renamed sheet) and what does not (an edit on Sheet1), and the protection
// a removal leaves when a chart sheet stands before the sealed sheet, and a
// legacy seal read from the text an old add-in stored on a worksheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "LegacyRecordText.h"
#include "SealedDocumentFixture.h"
#include "StoredTexts.h"
#include "office_test_support.h"
#include "seal/controller/SealOperationController.h"
#include "seal/record/SealInfo.h"
#include "seal/store/SealInfoStore.h"

namespace {

using verifyflow_testing::FillLegacyRecordByHand;
using verifyflow_testing::HostKind;
using verifyflow_testing::LegacyRecordText;
using verifyflow_testing::SealedDocumentTest;
using verifyflow_testing::SealRequest;

struct ChangeCase {
  const char* what;
  HostKind host;
  std::function<void(SealedDocumentTest&)> change;
  int result;
  const char16_t* sheetAfter;
};

class WorkbookChangeTest : public SealedDocumentTest, public ::testing::WithParamInterface<ChangeCase> {
 public:
  using SealedDocumentTest::Sheet;
  using SealedDocumentTest::TypeIntoSheet;
};

TEST_P(WorkbookChangeTest, DecidesTheSealOnSheetTwo) {
  const ChangeCase& c = GetParam();
  OpenWorkbook(c.host);
  Stamp(SealRequest("W1").OnSheet("Sheet2"));
  ASSERT_TRUE(SheetProtected(u"Sheet2"));
  EXPECT_FALSE(SheetProtected(u"Sheet1"));
  const std::string before = PictureSha(u"WLSI&W1_001");
  ASSERT_FALSE(before.empty());
  c.change(*this);

  EXPECT_TRUE(GetThreadSealController().VerifyAllSeals(nullptr));
  const auto batch = CallsOf("BatchVerificationDlg");
  ASSERT_EQ(1u, batch.size());
  ASSERT_EQ(1u, batch[0]["args"]["seals"].size()) << "a seal of a renamed sheet is reported, not dropped";
  EXPECT_EQ(c.result, batch[0]["args"]["seals"][0]["VerifyResult"].asInt());
  // A seal found changed shows the mark, on its own sheet, where it was.
  const std::vector<std::u16string> names = SheetShapeNames(c.sheetAfter);
  EXPECT_EQ(1, std::count(names.begin(), names.end(), u"WLSI&W1_001"));
  EXPECT_EQ(c.result == 1, PictureSha(u"WLSI&W1_001") != before);
  if (c.result == 1) {
    EXPECT_EQ(RenderedSha(*GetThreadSealInfoStore().FindSealInfo("WLSD&W1_001")), PictureSha(u"WLSI&W1_001"));
  }
}

void EditSheet1(SealedDocumentTest& test) { static_cast<WorkbookChangeTest&>(test).TypeIntoSheet(u"Sheet1", u"new"); }
void EditSheet2(SealedDocumentTest& test) { static_cast<WorkbookChangeTest&>(test).TypeIntoSheet(u"Sheet2", u"new"); }
void RenameSheet2(SealedDocumentTest& test) { static_cast<WorkbookChangeTest&>(test).Sheet(u"Sheet2")->PutName(u"Renamed"); }

INSTANTIATE_TEST_SUITE_P(Cases, WorkbookChangeTest,
                         ::testing::Values(ChangeCase{"EditOnSheet1", HostKind::Excel, EditSheet1, 0, u"Sheet2"},
                                           ChangeCase{"EditOnSheet2", HostKind::Excel, EditSheet2, 1, u"Sheet2"},
                                           ChangeCase{"RenamedSheet", HostKind::Excel, RenameSheet2, 1, u"Renamed"},
                                           ChangeCase{"EditOnSheet2InEt", HostKind::Et, EditSheet2, 1, u"Sheet2"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(SealedDocumentTest, ASheetRedrawTheHostRefusesLeavesTheOldPicture) {
  OpenWorkbook();
  Stamp(SealRequest("W1").OnSheet("Sheet2"));
  const std::string before = PictureSha(u"WLSI&W1_001");
  TypeIntoSheet(u"Sheet2", u"new");
  winsim::office::testing::FailCall("Excel.Shapes.AddPicture", 1, E_FAIL);

  EXPECT_TRUE(GetThreadSealController().VerifyAllSeals(nullptr));
  ASSERT_EQ(1u, CallsOf("BatchVerificationDlg").size());
  EXPECT_EQ(1, CallsOf("BatchVerificationDlg")[0]["args"]["seals"][0]["VerifyResult"].asInt());
  EXPECT_EQ(before, PictureSha(u"WLSI&W1_001")) << "the seal stays visible";
}

TEST_F(SealedDocumentTest, RemovingTheLastSealUnprotectsItsSheetOnlyWithAChartSheetBeforeIt) {
  Answer(R"({"passwordCheck": 0})");
  OpenWorkbook();
  SES_ESealInfo2* record = Stamp(SealRequest("W1").OnSheet("Sheet2"));
  // Protected by its owner. Sheet2's Index is 3, the chart sheet counted:
  // a flag cleared at Index - 1 would be Sheet3's.
  ASSERT_TRUE(Adapter().ProtectWorksheet(Sheet(u"Sheet3").Get()));

  ASSERT_TRUE(GetThreadSealController().UndoSeal(record));
  EXPECT_FALSE(SheetProtected(u"Sheet2")) << "the sealed sheet is left unprotected";
  EXPECT_TRUE(SheetProtected(u"Sheet3")) << "another sheet's protection is not its to clear";
  EXPECT_FALSE(SheetProtected(u"Sheet1"));
  const auto names = SheetShapeNames(u"Sheet2");
  EXPECT_TRUE(std::none_of(names.begin(), names.end(), [](const std::u16string& n) { return n.find(u"&W1_001") != std::u16string::npos; }))
      << "the picture and the data shape _000 go together";
  EXPECT_EQ(0, GetThreadSealInfoStore().CountSeals(""));
}

TEST_F(SealedDocumentTest, RemovingASealWhileAnotherRemainsKeepsTheWorkbookProtection) {
  Answer(R"({"passwordCheck": 0})");
  OpenWorkbook();
  SES_ESealInfo2* first = Stamp(SealRequest("W1").OnSheet("Sheet2"));
  Stamp(SealRequest("W1").OnSheet("Sheet3"));

  ASSERT_TRUE(GetThreadSealController().UndoSeal(first));
  EXPECT_TRUE(SheetProtected(u"Sheet2"));
  EXPECT_TRUE(SheetProtected(u"Sheet3"));
  EXPECT_EQ((std::vector<std::u16string>{u"WLSI&W1_002", u"WLSD&W1_002_000"}), SheetShapeNames(u"Sheet3"));
}

// On a worksheet the legacy digest takes in the seal's rectangle as the
// record holds it: a seal read from its stored text verifies where it
// stands, and no longer once its sheet changes.
TEST_F(SealedDocumentTest, ALegacySealOnAWorksheetVerifiesFromItsStoredText) {
  OpenWorkbook();
  const auto png = winsim::office::test::TempPath("legacy-sheet-seal.png");
  winsim::office::test::WriteBytes(png, winsim::office::test::SolidPng(120, 120, 0xD02020));
  const auto shapes = Sheet(u"Sheet2")->GetShapes();
  // Where the record's SealLeft, SealTop, SealWidth and SealHeight put it.
  shapes->DoAddPicture(png.u16string(), 0, -1, 10.0f, 20.0f, 113.0f, 114.0f)->PutName(u"WLSI&OLD_002");
  auto data = shapes->DoAddTextbox(1, 0.0f, 0.0f, 1.0f, 1.0f);
  data->PutName(u"WLSD&OLD_002_000");
  data->PutVisible(0);
  SES_ESealInfo1 byHand;
  FillLegacyRecordByHand(byHand);
  byHand.XlsSheetName = "Sheet2";
  const std::string digest = GetThreadSealController().ComputeLegacyDigest(byHand);
  ASSERT_EQ(32u, digest.size());
  const std::string text = LegacyRecordText(digest, "Sheet2");
  ASSERT_FALSE(text.empty());
  data->PutAlternativeText(EncipherForTest(text));

  ASSERT_TRUE(GetThreadSealController().LoadSealsFromWorkbook());
  ASSERT_NE(nullptr, dynamic_cast<SES_ESealInfo1*>(GetThreadSealInfoStore().FindSealInfo("WLSD&OLD_002")))
      << "read as a legacy record";
  EXPECT_TRUE(GetThreadSealController().VerifyAllSeals(nullptr));
  ASSERT_EQ(1u, CallsOf("BatchVerificationDlg").size());
  EXPECT_EQ(0, CallsOf("BatchVerificationDlg")[0]["args"]["seals"][0]["VerifyResult"].asInt());

  TypeIntoSheet(u"Sheet2", u"new");
  ClearCalls();
  EXPECT_TRUE(GetThreadSealController().VerifyAllSeals(nullptr));
  ASSERT_EQ(1u, CallsOf("BatchVerificationDlg").size());
  EXPECT_EQ(1, CallsOf("BatchVerificationDlg")[0]["args"]["seals"][0]["VerifyResult"].asInt())
      << "a check that cannot fail proves nothing";
}

}  // namespace
