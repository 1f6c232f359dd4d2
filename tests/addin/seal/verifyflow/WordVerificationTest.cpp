// Verifying the seals of a Word-like document: every seal and the seal
// under the context menu, the mark a changed document's seals get, and the
// batch's walk surviving a reload of the records while messages run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LegacyRecordText.h"
#include "SealedDocumentFixture.h"
#include "StoredTexts.h"
#include "office/package/package.h"
#include "office_test_support.h"
#include "seal/record/SealInfo.h"
#include "seal/controller/SealOperationController.h"
#include "seal/store/SealInfoStore.h"
#include "ui/progress/ProgressWindow.h"

namespace {

using verifyflow_testing::FillLegacyRecordByHand;
using verifyflow_testing::HostKind;
using verifyflow_testing::LegacyRecordText;
using verifyflow_testing::SealedDocumentTest;
using verifyflow_testing::SealRequest;

std::vector<int> Results(const Json::Value& batchCall) {
  std::vector<int> results;
  for (const auto& seal : batchCall["args"]["seals"]) results.push_back(seal["VerifyResult"].asInt());
  return results;
}

class WordVerificationTest : public SealedDocumentTest, public ::testing::WithParamInterface<HostKind> {};

TEST_P(WordVerificationTest, UntouchedSealsVerifyValidAndKeepTheirPictures) {
  OpenDocument(GetParam());
  Stamp(SealRequest("A1"));
  Stamp(SealRequest("A1"));
  const std::string before = PictureSha(u"WLSI&A1_001");
  ClearHostCalls();

  EXPECT_TRUE(GetThreadSealController().VerifyAllSeals(nullptr));

  const auto batch = CallsOf("BatchVerificationDlg");
  ASSERT_EQ(1u, batch.size());
  EXPECT_EQ((std::vector<int>{0, 0}), Results(batch[0]));
  const Json::Value& first = batch[0]["args"]["seals"][0];
  EXPECT_EQ("A1", first["SealCode"].asString());
  EXPECT_EQ(1, first["SealOrder"].asInt());
  EXPECT_EQ("8.1.1.6", first["VersionText"].asString()) << "the batch list shows the add-in version";
  EXPECT_GT(first["SealImageBase64Length"].asUInt64(), 0u);
  EXPECT_EQ(0u, HostCallCount("Word.Shapes.AddPicture")) << "a seal that stays valid is not redrawn";
  EXPECT_EQ(before, PictureSha(u"WLSI&A1_001"));
  EXPECT_EQ(nullptr, GetProgressWindow()) << "the progress window is closed";
  EXPECT_TRUE(DocumentProtected());
  EXPECT_TRUE(GetThreadSealController().GetVerifyList().empty());
}

TEST_P(WordVerificationTest, ATamperedDocumentMarksEverySealInvalidOnce) {
  OpenDocument(GetParam());
  SES_ESealInfo2* first = Stamp(SealRequest("A1"));
  Stamp(SealRequest("B2"));
  const auto oldShape = WordShape(u"WLSI&A1_001");
  const float left = oldShape->GetLeft();
  const float top = oldShape->GetTop();
  const float width = oldShape->GetWidth();
  const std::string validSha = PictureSha(u"WLSI&A1_001");
  TamperWithBody(u"X");
  ClearHostCalls();

  EXPECT_TRUE(GetThreadSealController().VerifyAllSeals(nullptr));
  EXPECT_EQ(2u, HostCallCount("Word.Shapes.AddPicture")) << "each seal turned invalid is redrawn once";
  ASSERT_EQ(1u, CallsOf("BatchVerificationDlg").size());
  EXPECT_EQ((std::vector<int>{1, 1}), Results(CallsOf("BatchVerificationDlg")[0]));
  SES_ESealInfo* record = GetThreadSealInfoStore().FindSealInfo("WLSD&A1_001");
  ASSERT_EQ(first, record);
  EXPECT_FALSE(record->IsSealValid);
  // The picture is the record's own, rendered with the invalid mark, in the
  // old one's place and under its name.
  const std::string invalidSha = PictureSha(u"WLSI&A1_001");
  EXPECT_NE(validSha, invalidSha);
  EXPECT_EQ(RenderedSha(*record), invalidSha);
  const auto newShape = WordShape(u"WLSI&A1_001");
  ASSERT_TRUE(newShape);
  EXPECT_FLOAT_EQ(left, newShape->GetLeft());
  EXPECT_FLOAT_EQ(top, newShape->GetTop());
  EXPECT_FLOAT_EQ(width, newShape->GetWidth());
  const auto names = WordShapeNames();
  EXPECT_EQ(1, std::count(names.begin(), names.end(), u"WLSI&A1_001"))
      << "the old picture is gone";
  EXPECT_FALSE(DocumentProtected()) << "the protection is put back as the redraw found it";

  ClearCalls();
  ClearHostCalls();
  EXPECT_TRUE(GetThreadSealController().VerifyAllSeals(nullptr));
  EXPECT_EQ((std::vector<int>{1, 1}), Results(CallsOf("BatchVerificationDlg")[0]));
  EXPECT_EQ(0u, HostCallCount("Word.Shapes.AddPicture")) << "a seal that stays invalid is not redrawn";
  EXPECT_EQ(invalidSha, PictureSha(u"WLSI&A1_001"));
}

TEST_P(WordVerificationTest, ADocumentWithoutSealsShowsPromptNineAndNoDialog) {
  OpenDocument(GetParam());
  EXPECT_FALSE(GetThreadSealController().VerifyAllSeals(nullptr));
  EXPECT_TRUE(CallsOf("BatchVerificationDlg").empty());
  EXPECT_EQ((std::vector<std::string>{"文档中没有发现任何电子印章！"}), ShownMessages());
  EXPECT_EQ(nullptr, GetProgressWindow());
}

// A picture whose record shape is gone shows a seal nobody verified: it is
// reported as an invalid seal, also when no record is left at all.
TEST_P(WordVerificationTest, PicturesWithoutTheirRecordAreInvalidSeals) {
  OpenDocument(GetParam());
  Stamp(SealRequest("A1"));
  Stamp(SealRequest("B2"));
  ProtectionState unlocked;
  ASSERT_TRUE(Adapter().UnprotectDocument(-1, unlocked, false));
  WordShape(u"WLSD&B2_002")->Delete();
  ASSERT_TRUE(GetThreadSealController().LoadSealsFromDocument());
  ClearCalls();
  EXPECT_TRUE(GetThreadSealController().VerifyAllSeals(nullptr));
  ASSERT_EQ(1u, CallsOf("BatchVerificationDlg").size());
  const Json::Value seals = CallsOf("BatchVerificationDlg")[0]["args"]["seals"];
  EXPECT_EQ((std::vector<int>{0, 1}), Results(CallsOf("BatchVerificationDlg")[0]));
  EXPECT_EQ("B2", seals[1]["SealCode"].asString());
  EXPECT_EQ(2, seals[1]["SealOrder"].asInt());
  EXPECT_EQ("", seals[1]["SealName"].asString()) << "nothing but its shape's name is known of it";

  WordShape(u"WLSD&A1_001")->Delete();
  ASSERT_TRUE(GetThreadSealController().LoadSealsFromDocument());
  ClearCalls();
  EXPECT_TRUE(GetThreadSealController().VerifyAllSeals(nullptr)) << "no record left, two seals shown";
  ASSERT_EQ(1u, CallsOf("BatchVerificationDlg").size());
  EXPECT_EQ((std::vector<int>{1, 1}), Results(CallsOf("BatchVerificationDlg")[0]));
  EXPECT_TRUE(ShownMessages().empty());
  EXPECT_EQ(nullptr, GetProgressWindow());
}

TEST_P(WordVerificationTest, ARedrawTheHostRefusesLeavesTheOldPictureAndTheVerdict) {
  OpenDocument(GetParam());
  Stamp(SealRequest("A1"));
  const std::string before = PictureSha(u"WLSI&A1_001");
  TamperWithBody(u"X");
  winsim::office::testing::FailCall("Word.Shapes.AddPicture", 1, E_FAIL);

  EXPECT_TRUE(GetThreadSealController().VerifyAllSeals(nullptr));
  ASSERT_EQ(1u, CallsOf("BatchVerificationDlg").size());
  EXPECT_EQ((std::vector<int>{1}), Results(CallsOf("BatchVerificationDlg")[0]));
  EXPECT_EQ(before, PictureSha(u"WLSI&A1_001")) << "the seal stays visible";
  EXPECT_FALSE(DocumentProtected()) << "the protection is put back as the redraw found it";
}

// A legacy seal read from its stored text verifies against the document it
// was stamped on, and no longer once the document changes.
TEST_P(WordVerificationTest, ALegacySealVerifiesFromItsStoredText) {
  OpenDocument(GetParam());
  const auto png = winsim::office::test::TempPath("legacy-seal.png");
  winsim::office::test::WriteBytes(png, winsim::office::test::SolidPng(120, 120, 0xD02020));
  const auto shapes = Document()->GetShapes();
  shapes->AddPictureFrom(png.u16string())->PutName(u"WLSI&OLD_002");
  auto data = shapes->AddTextboxAt(1, 0.0f, 0.0f, 1.0f, 1.0f);
  data->PutName(u"WLSD&OLD_002");
  data->PutVisible(0);
  SES_ESealInfo1 byHand;
  FillLegacyRecordByHand(byHand);
  const std::string digest = GetThreadSealController().ComputeLegacyDigest(byHand);
  ASSERT_EQ(32u, digest.size());
  const std::string text = LegacyRecordText(digest);
  ASSERT_FALSE(text.empty());
  data->GetTextFrame()->GetTextRange()->PutText(EncipherForTest(text));

  ASSERT_TRUE(GetThreadSealController().LoadSealsFromDocument());
  ASSERT_NE(nullptr, dynamic_cast<SES_ESealInfo1*>(GetThreadSealInfoStore().FindSealInfo("WLSD&OLD_002")))
      << "read as a legacy record";
  EXPECT_TRUE(GetThreadSealController().VerifyAllSeals(nullptr));
  ASSERT_EQ(1u, CallsOf("BatchVerificationDlg").size());
  EXPECT_EQ((std::vector<int>{0}), Results(CallsOf("BatchVerificationDlg")[0]));

  TamperWithBody(u"X");
  ClearCalls();
  EXPECT_TRUE(GetThreadSealController().VerifyAllSeals(nullptr));
  ASSERT_EQ(1u, CallsOf("BatchVerificationDlg").size());
  EXPECT_EQ((std::vector<int>{1}), Results(CallsOf("BatchVerificationDlg")[0])) << "a check that cannot fail proves nothing";
}

// A received document whose protection hash asks for four billion rounds,
// an hour of hashing per unlock: reading its seals and verifying them end
// at once. The changed document's seal is reported invalid, its picture
// stays as it was since the document cannot be unlocked to redraw it, and
// the user is told so.
TEST_P(WordVerificationTest, APasswordThatCannotBeCheckedEndsVerificationAtOnce) {
  OpenDocument(GetParam());
  Stamp(SealRequest("A1"));
  const std::string before = PictureSha(u"WLSI&A1_001");
  TamperWithBody(u"X");
  ASSERT_TRUE(Adapter().ProtectDocument(0));
  const auto saved = winsim::office::test::TempPath("spin-sealed.docx");
  const auto received = winsim::office::test::TempPath("spin-received.docx");
  ASSERT_EQ(S_OK, Model().SaveAs(saved));
  auto package = winsim::office::package::Package::Open(saved);
  std::string settings = package.Read("word/settings.xml");
  const std::string written = "w:spinCount=\"100000\"";
  const std::size_t at = settings.find(written);
  ASSERT_NE(std::string::npos, at) << settings;
  settings.replace(at, written.size(), "w:spinCount=\"4000000000\"");
  package.Write("word/settings.xml", settings);
  package.Save(received);
  ASSERT_EQ(S_OK, Model().Close(u""));
  ASSERT_EQ(S_OK, Model().Open(received));
  ASSERT_TRUE(GetThreadSealController().RefreshSeals());
  ClearCalls();
  ClearHostCalls();

  EXPECT_TRUE(GetThreadSealController().VerifyAllSeals(nullptr));
  ASSERT_EQ(1u, CallsOf("BatchVerificationDlg").size());
  EXPECT_EQ((std::vector<int>{1}), Results(CallsOf("BatchVerificationDlg")[0]));
  EXPECT_EQ(0u, HostCallCount("Word.Shapes.AddPicture")) << "a document that stays locked is not redrawn";
  EXPECT_EQ(before, PictureSha(u"WLSI&A1_001"));
  EXPECT_FALSE(ShownMessages().empty()) << "the user learns that the document could not be unlocked";
  EXPECT_TRUE(DocumentProtected());
}

INSTANTIATE_TEST_SUITE_P(WordLikeHosts, WordVerificationTest, ::testing::Values(HostKind::Word, HostKind::WpsWriter));

struct SingleCase {
  const char* sealType;
  bool tamper;
  std::size_t dialogs;
  int result;
};

class SingleVerificationTest : public SealedDocumentTest, public ::testing::WithParamInterface<SingleCase> {};

TEST_P(SingleVerificationTest, ShowsTheSingleDialogOnlyForTokenSeals) {
  const SingleCase& c = GetParam();
  OpenDocument();
  SES_ESealInfo2* record = Stamp(SealRequest("C3").DeviceType(c.sealType));
  Stamp(SealRequest("D4"));
  const std::string before = PictureSha(u"WLSI&C3_001");
  const std::string other = PictureSha(u"WLSI&D4_002");
  if (c.tamper) TamperWithBody(u"Y");
  ClearCalls();

  EXPECT_TRUE(GetThreadSealController().VerifySealAtCursor(record));
  const auto single = CallsOf("SingleVerificationDlg");
  ASSERT_EQ(c.dialogs, single.size());
  if (!single.empty()) {
    const Json::Value& seal = single[0]["args"]["seal"];
    EXPECT_EQ(c.result, seal["VerifyResult"].asInt());
    EXPECT_EQ("Vantrel", seal["UserCompanyNameChs"].asString());
    EXPECT_TRUE(seal["SealCode"].asString().empty()) << "the single dialog shows a few members";
  }
  EXPECT_TRUE(CallsOf("BatchVerificationDlg").empty());
  EXPECT_EQ(c.result == 0, record->IsSealValid);
  EXPECT_EQ(c.tamper, PictureSha(u"WLSI&C3_001") != before) << "only a seal that turned invalid is redrawn";
  EXPECT_EQ(other, PictureSha(u"WLSI&D4_002")) << "the other seal is not verified";
}

INSTANTIATE_TEST_SUITE_P(Cases, SingleVerificationTest,
                         ::testing::Values(SingleCase{"mtoken", false, 1, 0}, SingleCase{"mtoken", true, 1, 1},
                                           SingleCase{"ukey", true, 0, 1}));

TEST_F(SealedDocumentTest, MenuCommandsForASealNoLongerKnownDoNothing) {
  OpenDocument();
  Stamp();
  ClearHostCalls();
  EXPECT_FALSE(GetThreadSealController().VerifySealAtCursor(nullptr));
  EXPECT_FALSE(GetThreadSealController().UndoSeal(nullptr));
  EXPECT_TRUE(CallsOf("SingleVerificationDlg").empty());
  EXPECT_TRUE(CallsOf("VerifyPassWordDlg").empty());
  EXPECT_EQ(0u, HostCallCount("Word.Shape.Delete"));
}

// A window whose message reloads the document's seals, as the document-open
// handler does: every record of the walk is destroyed and made anew.
LRESULT ReloadingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) {
    CSealInfoStore& store = GetThreadSealInfoStore();
    std::vector<std::pair<std::string, std::u16string>> texts;
    std::vector<SES_ESealInfo*> records;
    store.CollectDocumentSeals(records);
    for (SES_ESealInfo* record : records) texts.emplace_back(record->DataId, record->Save());
    store.RemoveDocumentSeals();
    for (const auto& [dataId, text] : texts) store.AddSealInfo(MakeSealInfoFromStoredText(text, dataId));
    *reinterpret_cast<int*>(GetWindowLongPtrW(window, GWLP_USERDATA)) += 1;
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(SealedDocumentTest, ARecordReloadWhileMessagesRunDoesNotLoseTheWalk) {
  OpenDocument();
  Stamp(SealRequest("A1"));
  Stamp(SealRequest("A1"));
  Stamp(SealRequest("A1"));
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = ReloadingWindowProc;
  windowClass.lpszClassName = u"SealReloadProbe";
  ASSERT_NE(0, RegisterClassExW(&windowClass));
  HWND probe = CreateWindowExW(0, u"SealReloadProbe", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, probe);
  int reloads = 0;
  SetWindowLongPtrW(probe, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&reloads));
  // Drain what is queued so that the probe's messages are the ones the walk
  // dispatches.
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PostMessageW(probe, WM_APP, 0, 0));

  EXPECT_TRUE(GetThreadSealController().VerifyAllSeals(nullptr));
  EXPECT_GE(reloads, 1) << "the walk dispatched the reloading messages";
  ASSERT_EQ(1u, CallsOf("BatchVerificationDlg").size());
  EXPECT_EQ((std::vector<int>{0, 0, 0}), Results(CallsOf("BatchVerificationDlg")[0]));
  DestroyWindow(probe);
}

}  // namespace
