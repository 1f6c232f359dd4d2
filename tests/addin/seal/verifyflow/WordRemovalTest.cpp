// Removing seals from a Word-like document through the context menu's undo
// command: the password check, online seals, the protection left behind,
// and shapes matched by code and order (seal 100 is not seal 1000).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SealedDocumentFixture.h"
#include "seal/controller/SealOperationController.h"
#include "seal/store/SealInfoStore.h"

namespace {

using verifyflow_testing::SealedDocumentTest;
using verifyflow_testing::SealSpec;

bool Has(const std::vector<std::u16string>& names, const std::u16string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::u16string> SealShapesOf(const std::vector<std::u16string>& names, const std::u16string& key) {
  std::vector<std::u16string> found;
  for (const auto& name : names) {
    if (name.size() >= key.size() + 4 && name.compare(4, key.size(), key) == 0 &&
        (name.size() == key.size() + 4 || name[key.size() + 4] == u'_'))
      found.push_back(name);
  }
  return found;
}

TEST_F(SealedDocumentTest, RemovingOneOfTwoSealsKeepsTheOtherValidAndTheDocumentProtected) {
  Answer(R"({"passwordCheck": 0})");
  OpenDocument();
  SES_ESealInfo2* first = Stamp(SealSpec("A1"));
  Stamp(SealSpec("A1"));
  ClearHostCalls();

  ASSERT_TRUE(GetThreadSealController().UndoSeal(first));
  const auto password = CallsOf("VerifyPassWordDlg");
  ASSERT_EQ(1u, password.size());
  EXPECT_EQ("KSN-0001", password[0]["args"]["keySerialNumber"].asString());
  EXPECT_EQ("Test seal A1", password[0]["args"]["sealName"].asString());
  const auto names = WordShapeNames();
  EXPECT_FALSE(Has(names, u"WLSI&A1_001"));
  EXPECT_FALSE(Has(names, u"WLSD&A1_001"));
  EXPECT_TRUE(Has(names, u"WLSI&A1_002"));
  EXPECT_TRUE(Has(names, u"WLSD&A1_002"));
  EXPECT_EQ(nullptr, GetThreadSealInfoStore().FindSealInfo("WLSD&A1_001"));
  EXPECT_EQ(1, GetThreadSealInfoStore().CountSeals(""));
  EXPECT_EQ(1u, HostCallCount("Word.Document.UndoClear"));
  EXPECT_EQ(2u, HostCallCount("Word.Shape.Delete")) << "the picture and the data shape";
  EXPECT_TRUE(DocumentProtected()) << "a seal remains to protect";

  ClearCalls();
  EXPECT_TRUE(GetThreadSealController().VerifyAllSeals(nullptr));
  ASSERT_EQ(1u, CallsOf("BatchVerificationDlg").size());
  EXPECT_EQ(0, CallsOf("BatchVerificationDlg")[0]["args"]["seals"][0]["VerifyResult"].asInt())
      << "removing a seal does not change what the other one sealed";

  ASSERT_TRUE(GetThreadSealController().UndoSeal(GetThreadSealInfoStore().FindSealInfo("WLSD&A1_002")));
  EXPECT_TRUE(SealShapesOf(WordShapeNames(), u"&A1_002").empty());
  EXPECT_FALSE(DocumentProtected()) << "a document without seals stays unprotected";
}

struct RefusedCase {
  const char* what;
  std::int32_t onlineMode;
  const char* answers;
  std::size_t passwordChecks;
  std::vector<std::string> messages;
};

class RefusedRemovalTest : public SealedDocumentTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRemovalTest, LeavesTheSealAndTheDocumentAsTheyWere) {
  const RefusedCase& c = GetParam();
  Answer(c.answers);
  OpenDocument();
  SES_ESealInfo2* record = Stamp(SealSpec("A1").Online(c.onlineMode));
  const auto before = WordShapeNames();
  ClearHostCalls();

  EXPECT_FALSE(GetThreadSealController().UndoSeal(record));
  EXPECT_EQ(c.passwordChecks, CallsOf("VerifyPassWordDlg").size());
  EXPECT_EQ(c.messages, ShownMessages());
  EXPECT_EQ(before, WordShapeNames());
  EXPECT_EQ(record, GetThreadSealInfoStore().FindSealInfo("WLSD&A1_001"));
  EXPECT_TRUE(DocumentProtected());
  EXPECT_EQ(0u, HostCallCount("Word.Document.UndoClear"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRemovalTest,
    ::testing::Values(RefusedCase{"online seal", 1, R"({"passwordCheck": 0})", 0, {"云签章不提供撤消功能！"}},
                      RefusedCase{"password refused", 0, R"({"passwordCheck": 1})", 1, {}},
                      RefusedCase{"password dialog cancelled", 0, "{}", 1, {}}),
    [](const auto& info) {
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST_F(SealedDocumentTest, RemovingSealOneHundredLeavesSealOneThousandAndItsPieces) {
  OpenDocument();
  Stamp(SealSpec("K").Order(100).Pieces({0.5f, 0.5f}, 3));
  Stamp(SealSpec("K").Order(1000).Pieces({0.5f, 0.5f}, 3));
  Stamp(SealSpec("K").Order(10));
  const auto before = WordShapeNames();
  ASSERT_EQ(4u, SealShapesOf(before, u"&K_100").size()) << "three pieces and the data shape _000";
  ASSERT_EQ(4u, SealShapesOf(before, u"&K_1000").size());

  GetThreadSealController().RemoveSeal(*GetThreadSealInfoStore().FindSealInfo("WLSD&K_100"));

  const auto after = WordShapeNames();
  EXPECT_TRUE(SealShapesOf(after, u"&K_100").empty()) << "every piece and the data shape go together";
  EXPECT_EQ(SealShapesOf(before, u"&K_1000"), SealShapesOf(after, u"&K_1000"));
  EXPECT_EQ(SealShapesOf(before, u"&K_010"), SealShapesOf(after, u"&K_010"));
  EXPECT_EQ(nullptr, GetThreadSealInfoStore().FindSealInfo("WLSD&K_100"));
  EXPECT_NE(nullptr, GetThreadSealInfoStore().FindSealInfo("WLSD&K_1000"));
  EXPECT_TRUE(DocumentProtected());
}

TEST_F(SealedDocumentTest, ACrossPageSealFoundChangedRedrawsEachPieceFromItsPart) {
  OpenDocument();
  Stamp(SealSpec("P").Pieces({0.5f, 0.5f}, 5));
  Stamp(SealSpec("P").Order(1000).Pieces({0.5f, 0.5f}, 2));
  std::vector<std::string> before;
  for (int part = 0; part < 5; ++part)
    before.push_back(PictureSha(u"WLSI&P_001_00" + std::u16string(1, static_cast<char16_t>(u'0' + part))));
  const std::string otherBefore = PictureSha(u"WLSI&P_1000_000");
  TamperWithBody(u"Z");

  EXPECT_TRUE(GetThreadSealController().VerifySealAtCursor(GetThreadSealInfoStore().FindSealInfo("WLSD&P_001")));
  std::vector<std::string> after;
  for (int part = 0; part < 5; ++part)
    after.push_back(PictureSha(u"WLSI&P_001_00" + std::u16string(1, static_cast<char16_t>(u'0' + part))));
  for (int part = 0; part < 5; ++part) EXPECT_NE(before[part], after[part]) << "part " << part;
  // Parts 0 to 4 take pieces 0, 1, 0, 1, 0.
  EXPECT_EQ(after[0], after[2]);
  EXPECT_EQ(after[0], after[4]);
  EXPECT_EQ(after[1], after[3]);
  EXPECT_NE(after[0], after[1]);
  EXPECT_EQ(otherBefore, PictureSha(u"WLSI&P_1000_000")) << "seal 1000 is another seal";
}

}  // namespace
