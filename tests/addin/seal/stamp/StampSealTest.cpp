// A seal stamped by a click in a Word-like host, end to end in this
// process: start, placement, pictures, digest, signature through the local
// seal server, record shape; and the stamps that must leave nothing behind.
#include <gtest/gtest.h>

#include <atlimage/CImage.h>
#include <foundation/codec/Base64.h>
#include <foundation/crypto/AesEcb.h>
#include <foundation/crypto/CipherKeySettings.h>
#include <foundation/crypto/SealTextCipher.h>
#include <foundation/text/StringUtility.h>
#include <seal/controller/SealOperationController.h>
#include <seal/record/SealInfo.h>
#include <seal/stamp/SealOperationStart.h>
#include <seal/stamp/SealSigningRequest.h>
#include <seal/store/SealInfoStore.h>
#include <ui/progress/ProgressWindow.h>
#include <winsim/testing.h>

#include "Sm2.h"
#include "StampFixture.h"
#include "dialoglib/DialogLibTesting.h"

namespace {

using stamp_testing::kSealCode;
using stamp_testing::StampTest;
using winsim::com::Ptr;

// Shape names of the document, in index order.
std::vector<std::u16string> ShapeNames(Word::_Document& document) {
  std::vector<std::u16string> names;
  const auto shapes = document.GetShapes();
  for (long i = 1; i <= shapes->GetCount(); ++i) names.push_back(shapes->GetItem(i)->GetName());
  return names;
}

SIZE IconSize(HCURSOR cursor) {
  ICONINFO info{};
  if (!GetIconInfo(cursor, &info)) return {};
  BITMAP bitmap{};
  GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return SIZE{bitmap.bmWidth, bitmap.bmHeight};
}

class StampSealTest : public StampTest {
 protected:
  Ptr<Word::_Document> Document() { return Adapter().GetWordApplication()->GetActiveDocument(); }
  bool Protected() { return Document()->GetProtectionType() != -1; }

  void StartSingleSeal() {
    HWND hostWindow = nullptr;
    StartSealOperation(SealMode_SingleSeal, hostWindow);
    ASSERT_TRUE(GetThreadSealController().IsOperationArmed()) << ::testing::PrintToString(ShownPrompts());
    ASSERT_NE(nullptr, GetThreadSealController().GetSavedWindowProc()) << "the document window is subclassed";
  }
};

TEST_F(StampSealTest, AClickStampsASignedSealOnPageOne) {
  OpenThreePageDocument();
  StartSingleSeal();
  // The seal is the cursor at its printed size: 40 mm at 96 dpi.
  SendMessageW(DocumentWindow(), WM_SETCURSOR, 0, 0);
  ASSERT_FALSE(winsim::testing::CursorHistory().empty());
  const SIZE cursor = IconSize(winsim::testing::CursorHistory().back());
  EXPECT_EQ(151, cursor.cx);
  EXPECT_EQ(151, cursor.cy);
  const POINT at = PointOnFirstPage();
  ClickAt(at.x, at.y);

  EXPECT_FALSE(GetThreadSealController().IsOperationArmed());
  const std::u16string code = u"S1101080000001";
  const auto document = Document();
  const std::vector<std::u16string> names = ShapeNames(*document.Get());
  ASSERT_EQ(3u, names.size()) << "the text box, the seal picture and the record";
  EXPECT_EQ(u"WLSI&" + code + u"_001", names[1]);
  EXPECT_EQ(u"WLSD&" + code + u"_001", names[2]);
  const auto picture = document->GetShapes()->GetItem(names[1]);
  const auto data = document->GetShapes()->GetItem(names[2]);
  EXPECT_NE(0, picture->GetVisible());
  EXPECT_EQ(0, data->GetVisible()) << "the record shape is hidden";
  EXPECT_NEAR(113.0f, picture->GetWidth(), 1.0f) << "40 mm in points";

  // The record, deciphered with the shipped key, reads back whole.
  const std::u16string stored = data->GetTextFrame()->GetTextRange()->GetText();
  SES_ESealInfo2 record;
  ASSERT_TRUE(record.Load(stored));
  EXPECT_EQ("WLSD&S1101080000001_001", record.DataId);
  EXPECT_EQ(1, record.SealOrder);
  EXPECT_EQ(1, record.CurrentPage);
  EXPECT_EQ(SealMode_SingleSeal, record.sealTypeEx);
  EXPECT_EQ(32u, record.DocDigest.size());
  EXPECT_FALSE(record.SealTime.empty());
  EXPECT_FALSE(record.Timestamp.empty());

  // The members of the stored JSON come in the record's own order.
  std::unique_ptr<char[]> plain;
  std::int32_t length = 0;
  ASSERT_TRUE(GetSealTextCipher().DecryptSealInfoText(
      GetStringUtility().WideToMultiByte(CP_ACP, stored), plain, length));
  const std::string json(plain.get(), static_cast<std::size_t>(length));
  std::size_t last = 0;
  for (const char* member : {"\"DataId\"", "\"EncryptedDigest\"", "\"SealCode\"", "\"SealTime\"", "\"DocDigest\"",
                             "\"AddinVersion\"", "\"ShapesInfo\"", "\"SignData\""}) {
    const std::size_t at = json.find(member);
    ASSERT_NE(std::string::npos, at) << member;
    EXPECT_LT(last, at) << member << " comes after the one before it";
    last = at;
  }

  // The enciphered digest is the digest.
  ASSERT_EQ(44u, record.EncryptedDigest.size());
  std::int32_t cipherLength = 0;
  const auto cipher = Base64DecodeString(record.EncryptedDigest, &cipherLength);
  const CAesEcbDecryptor digest(cipher->GetData(), cipherLength, GetCipherKeySettings().GetDigestKey());
  EXPECT_EQ(record.DocDigest, std::string(reinterpret_cast<const char*>(digest.GetData()), 32));

  // The signature is the seal server's SM2 signature of the digest.
  const std::string signature(record.SignData.begin(), record.SignData.end());
  const std::size_t bar = signature.find('|');
  ASSERT_NE(std::string::npos, bar);
  EXPECT_TRUE(sealserver::VerifySm2(server_->Authority().SealSigner().key.get(), record.DocDigest,
                                    {signature.substr(0, bar), signature.substr(bar + 1)}));

  // The store holds the record; the document is locked, the progress gone.
  EXPECT_NE(nullptr, GetThreadSealInfoStore().FindSealInfo(record.DataId));
  EXPECT_EQ(nullptr, GetThreadSealInfoStore().GetCurrentSealInfo());
  EXPECT_TRUE(Protected());
  EXPECT_EQ(nullptr, GetProgressWindow());
  // The digest taken now is the one stored: the record shape is not part of it.
  EXPECT_EQ(record.DocDigest, GetThreadSealController().ComputeDocumentDigest(record));
}

TEST_F(StampSealTest, AQRCodeSealIsStampedTheSameWay) {
  OpenThreePageDocument();
  HWND hostWindow = nullptr;
  StartSealOperation(SealMode_QRCodeSeal, hostWindow);
  ASSERT_TRUE(GetThreadSealController().IsQRCodeSealMode());
  const POINT at = PointOnFirstPage();
  ClickAt(at.x, at.y);
  const std::vector<std::u16string> names = ShapeNames(*Document().Get());
  ASSERT_EQ(3u, names.size());
  SES_ESealInfo2 record;
  ASSERT_TRUE(record.Load(Document()->GetShapes()->GetItem(names[2])->GetTextFrame()->GetTextRange()->GetText()));
  EXPECT_EQ(SealMode_QRCodeSeal, record.sealTypeEx);
}

// Each way a click can fail to stamp: nothing of it stays in the document,
// which keeps its protection and its undo list as before.
TEST_F(StampSealTest, AStampThatFailsLeavesTheDocumentAsItWas) {
  struct Case {
    const char* name;
    std::function<void(Json::Value&)> answers;
  };
  const Case cases[] = {
      {"SMS check refused", [](Json::Value& a) { a["seal"]["OnlineMode"] = 1; a["smsCheck"] = 1; }},
      {"SMS check closed", [](Json::Value& a) { a["seal"]["OnlineMode"] = 1; }},
      {"signing refused", [](Json::Value& a) { a["sealServer"]["url"] = "http://127.0.0.1:9"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenThreePageDocument();
    GetUILayer().LoginUILayer(host_->MainWindow());
    Json::Value answers = Answers();
    c.answers(answers);
    dialoglib::testing::WriteAnswers(answers);
    Document()->ProtectWith(2, u"QMRL7358_pkav62hn47");
    Document()->UndoClear();
    StartSingleSeal();
    const POINT at = PointOnFirstPage();
    ClickAt(at.x, at.y);
    EXPECT_FALSE(GetThreadSealController().IsOperationArmed());
    EXPECT_EQ(std::vector<std::u16string>{u"Text Box 1"}.size(), ShapeNames(*Document().Get()).size())
        << "only the user's text box is left";
    EXPECT_TRUE(Protected()) << "protected before, protected after";
    EXPECT_EQ(nullptr, GetThreadSealInfoStore().FindSealInfo(std::string("WLSD&") + kSealCode + "_001"));
    EXPECT_EQ(nullptr, GetProgressWindow());
    TearDown();
    SetUp();
  }
}

TEST(SealSigningRequest, TheCertificateIsCutOnlyAfterALateFill) {
  struct Case {
    std::string cert;
    std::string sent;
  };
  const std::string early = std::string(99, 'A') + "=" + std::string(20, 'B');
  const std::string late = std::string(150, 'A') + "=" + std::string(20, 'B');
  const Case cases[] = {
      {early, early},
      {late, late.substr(0, 151)},
      {std::string("AB\0CD", 5), "AB"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SES_ESealInfo2 record;
    record.SetCert(c.cert.data(), c.cert.size());
    record.DocDigest = "0123456789abcdef0123456789abcdef";
    record.CertSerialNumber = "1101";
    const _Sign_Message_Info request = MakeSealSigningRequest(record);
    EXPECT_EQ(c.sent, request.cert);
    EXPECT_EQ(0, request.algo_type);
    EXPECT_EQ(1, request.ou_ext);
    EXPECT_EQ(record.DocDigest, request.hash);
    EXPECT_EQ(record.DocDigest, request.md5);
    EXPECT_EQ("1101", request.sn);
  }
}

}  // namespace
