#include "StampedRecordChecks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <foundation/codec/Base64.h>
#include <foundation/crypto/AesEcb.h>
#include <foundation/crypto/CipherKeySettings.h>
#include <foundation/crypto/SealTextCipher.h>
#include <foundation/text/StringUtility.h>

#include "MovraCryptoUnit.h"
#include "SealServer.h"
#include "office_test_support.h"
#include "winsim/machine.h"

namespace stamp_checks {

namespace {

std::string Paragraph(const std::string& text) { return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"; }
std::string PageBreak() { return R"(<w:p><w:r><w:br w:type="page"/></w:r></w:p>)"; }

std::string InlinePicture() {
  return R"(<w:p><w:r><w:drawing><wp:inline><wp:extent cx="914400" cy="914400"/><wp:docPr id="1" name="Picture 1"/>)"
         R"(<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic>)"
         R"(<pic:blipFill><a:blip r:embed="rIdPic"/></pic:blipFill><pic:spPr><a:xfrm><a:ext cx="914400" cy="914400"/>)"
         R"(</a:xfrm></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>)";
}

// What the crypto unit answers for a certificate it read.
constexpr int kCertificateRead = 36;

std::vector<unsigned char> FromHex(const std::string& hex) {
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

}  // namespace

const char kThreePagePictureRelationship[] =
    R"(<Relationship Id="rIdPic" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image")"
    R"( Target="media/image1.png"/>)";

std::string ThreePageBody() {
  std::string body = Paragraph("Page one: the contract.") + InlinePicture() + Paragraph("Signed below.");
  return body + PageBreak() + Paragraph("Page two.") + PageBreak() + Paragraph("Page three.");
}

std::map<std::string, std::string> ThreePagePictureParts() {
  return {{"word/media/image1.png", winsim::office::test::SolidPng(32, 32, 0x3366CC)}};
}

std::unique_ptr<sealserver::SealServer> StartSealServer(std::chrono::seconds timeLimit) {
  sealserver::ServerOptions options;
  options.dataFolder = SEALSERVER_DATA_DIR;
  options.timeLimit = timeLimit;
  auto server = std::make_unique<sealserver::SealServer>(options);
  server->Start();
  std::filesystem::copy_file(std::filesystem::path(SEALSERVER_DATA_DIR) / "company-seal.png",
                             winsim::ToHostPath(std::string_view("C:\\seal.png")),
                             std::filesystem::copy_options::overwrite_existing);
  return server;
}

Json::Value StampingAnswers(const sealserver::SealServer& server) {
  return StampingAnswers(server.BaseUrl(), sealserver::CertificatePem(server.Authority().SealSigner().certificate.get()));
}

Json::Value StampingAnswers(const std::string& serverUrl, const std::string& sealCertificatePem) {
  Json::Value answers(Json::objectValue);
  answers["sealServer"]["url"] = serverUrl;
  answers["account"]["userAccount"] = "demo";
  answers["account"]["userPassword"] = "demo-2026";
  Json::Value& seal = answers["seal"];
  seal["SealName"] = "合同专用章";
  seal["SealCode"] = kSealCode;
  seal["SealImageFile"] = "C:\\seal.png";
  seal["SealPicWidthMM"] = 40.0;
  seal["SealPicHeightMM"] = 40.0;
  seal["CertSerialNumber"] = "1101080000001";
  seal["Cert"] = sealCertificatePem;
  return answers;
}

void ExpectMembersInRecordOrder(const std::u16string& stored) {
  std::unique_ptr<char[]> plain;
  std::int32_t length = 0;
  ASSERT_TRUE(
      GetSealTextCipher().DecryptSealInfoText(GetStringUtility().WideToMultiByte(CP_ACP, stored), plain, length));
  const std::string json(plain.get(), static_cast<std::size_t>(length));
  std::size_t last = 0;
  // The full digest comes after every member earlier readers know.
  for (const char* member : {"\"DataId\"", "\"EncryptedDigest\"", "\"SealCode\"", "\"SealTime\"", "\"DocDigest\"",
                             "\"AddinVersion\"", "\"ShapesInfo\"", "\"SignData\"", "\"DocDigestFull\""}) {
    const std::size_t at = json.find(member);
    ASSERT_NE(std::string::npos, at) << member;
    EXPECT_LT(last, at) << member << " comes after the one before it";
    last = at;
  }
}

void ExpectEncryptedDigestIsTheDigest(const SES_ESealInfo2& record) {
  ASSERT_EQ(44u, record.EncryptedDigest.size());
  std::int32_t cipherLength = 0;
  const auto cipher = Base64DecodeString(record.EncryptedDigest, &cipherLength);
  const CAesEcbDecryptor digest(cipher->GetData(), cipherLength, GetCipherKeySettings().GetDigestKey());
  EXPECT_EQ(record.DocDigest, std::string(reinterpret_cast<const char*>(digest.GetData()), 32));
}

bool SignatureVerifiesWithTheSealCertificate(const SES_ESealInfo2& record) {
  const std::string signature(record.SignData.begin(), record.SignData.end());
  const std::size_t bar = signature.find('|');
  if (bar == std::string::npos) return false;
  const std::vector<unsigned char> rs = FromHex(signature.substr(0, bar) + signature.substr(bar + 1));
  if (rs.size() != 64) return false;
  // 04 || x || y: the unit answers only a buffer of exactly that size.
  unsigned char key[65] = {};
  int keyLength = sizeof key;
  if (MovraCryptoUnit_Get_PubKey_By_Cert(nullptr, record.Cert.data(), static_cast<int>(record.Cert.size()), key,
                                         &keyLength) != kCertificateRead)
    return false;
  const std::string id = "1234567812345678";
  unsigned char e[32] = {};
  unsigned int eLength = 0;
  MovraCryptoUnit_S_CalSM3(
      reinterpret_cast<const unsigned char*>(record.DocDigest.data()), static_cast<unsigned>(record.DocDigest.size()),
      key + 1, 64, reinterpret_cast<const unsigned char*>(id.data()), static_cast<unsigned>(id.size()), e, &eLength);
  if (eLength != 32) return false;
  return MovraCryptoUnit_S_VerifySM2(e, 32, record.Cert.data(), static_cast<unsigned>(record.Cert.size()), rs.data()) ==
         0;
}

}  // namespace stamp_checks
