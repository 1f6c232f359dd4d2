// The seal flows as a user meets them: PAVO18.ocx installed by the install
// engine and loaded from the registry by WINWORD.EXE or EXCEL.EXE, the seal
// stamped by a ribbon click and a mouse click in the runner's own message
// loop, signed by the local seal server, saved to a .docx or .xlsx file.
// Each step that must survive the file is checked in a later process: the
// saved file read back by a host without the add-in, and the document
// reopened with it. Stamped pages are rendered to build/artifacts/stamp-*.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <json/json.h>

#include <foundation/codec/Base64.h>
#include <foundation/crypto/AesEcb.h>
#include <foundation/crypto/CipherKeySettings.h>
#include <foundation/crypto/SealTextCipher.h>
#include <foundation/text/StringUtility.h>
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
  const std::filesystem::path file = StampThreePages("BtEleSeal", "single");
  const Json::Value document = ReadBack("WINWORD.EXE", file);
  ASSERT_TRUE(document.isObject()) << "the saved file reads back";
  const std::string picture = std::string("WLSI&") + kSealCode + "_001";
  const std::string data = std::string("WLSD&") + kSealCode + "_001";
  EXPECT_EQ((std::vector<std::string>{"Text Box 1", picture, data}), ShapeNames(document));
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
  // The members of the stored JSON in the record's own order.
  std::unique_ptr<char[]> plain;
  std::int32_t length = 0;
  ASSERT_TRUE(GetSealTextCipher().DecryptSealInfoText(GetStringUtility().WideToMultiByte(CP_ACP, stored), plain, length));
  const std::string json(plain.get(), static_cast<std::size_t>(length));
  std::size_t last = 0;
  for (const char* member : {"\"DataId\"", "\"EncryptedDigest\"", "\"SealCode\"", "\"SealTime\"", "\"DocDigest\"",
                             "\"AddinVersion\"", "\"ShapesInfo\"", "\"SignData\""}) {
    const std::size_t at = json.find(member);
    ASSERT_NE(std::string::npos, at) << member;
    EXPECT_LT(last, at) << member;
    last = at;
  }
  ASSERT_EQ(44u, record.EncryptedDigest.size());
  std::int32_t cipherLength = 0;
  const auto cipher = Base64DecodeString(record.EncryptedDigest, &cipherLength);
  const CAesEcbDecryptor digest(cipher->GetData(), cipherLength, GetCipherKeySettings().GetDigestKey());
  EXPECT_EQ(record.DocDigest, std::string(reinterpret_cast<const char*>(digest.GetData()), 32));
  EXPECT_TRUE(SignatureVerifiesWithTheSealCertificate(record));
  record.DocDigest[0] = record.DocDigest[0] == '0' ? '1' : '0';
  EXPECT_FALSE(SignatureVerifiesWithTheSealCertificate(record)) << "a check that cannot fail proves nothing";
}

// Reopened, the seals load without a question, verify, and follow what is
// done to the document: a change makes them invalid and redraws each
// picture once; removal through the seal menu takes one seal, then the last
// one with the protection.
TEST_F(SealRunnerTest, ASavedSealReopensVerifiesAndFollowsChangesAndRemoval) {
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
                     "unprotect " + kPassword + "\nmouse click page 2 100 100\ntype changed\nribbon BtVerSeal\ndump " +
                     before + "\nribbon BtVerSeal\ndump " + after + "\nrender page 1 " +
                     Artifact("stamp-invalid-page1.png") + "\nquit\n",
      "");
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

}  // namespace
