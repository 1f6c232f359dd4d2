// The seal server's API through Tellwire's exported operations, as the
// dialog library calls them.
#include <openssl/x509.h>

#include "LoopbackFixture.h"
#include "Sm2.h"

namespace {

// Drives the exported operations end to end against a seal server started inside the test process.
// SetUp opens the log, starts the server over plain HTTP and logs in, so each fixture test begins
// with a live token in login_ and takes its addresses from Url. Results of one operation feed the
// next: the seal list gives the picture's address, and a signed record goes on to the time-stamp
// check. The HTTPS test stands apart, since it needs a server with TLS and changes the trusted CA
// through the environment.
class SealServerLoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Http_InitLog((winsim::testing::Sandbox() / "logs").string() + "/", "tellwire");
    server_ = StartSealServer(false);
    login_ = DemoAccount();
    // A fatal failure in SetUp skips the test body, so a refused login shows up once with the
    // server's message and not as a series of later errors.
    ASSERT_EQ(Http_RudeZedin(server_->Url(sealserver::path::kLogin), login_), 0) << login_.msg;
  }

  std::string Url(const char* path) const { return server_->Url(path); }

  std::unique_ptr<sealserver::SealServer> server_;
  _System_Login_Info login_;
};

TEST_F(SealServerLoopbackTest, LoginGivesATokenAndTheAccountInGbk) {
  EXPECT_FALSE(login_.token.empty());
  EXPECT_EQ(login_.id, "u-1001");
  // Two GBK bytes for each character make four in all; the UTF-8 form would have six, so an
  // unconverted name fails here.
  EXPECT_EQ(login_.authenName, "\xD5\xC5\xC8\xFD");  // 张三
  EXPECT_EQ(login_.authenStatus, 1);

  // A record of its own, so the refused login cannot disturb the token in login_.
  _System_Login_Info wrong = DemoAccount();
  wrong.userPassword = "guess";
  EXPECT_EQ(Http_RudeZedin(Url(sealserver::path::kLogin), wrong), sealserver::code::kWrongLogin);
  EXPECT_FALSE(wrong.msg.empty());
  EXPECT_TRUE(wrong.token.empty());
}

TEST_F(SealServerLoopbackTest, CloudSealsArriveWithPicturesAndSizes) {
  std::vector<_MV_SEAL_INFO> seals;
  std::string message;
  ASSERT_EQ(Http_CloudSealList(Url(sealserver::path::kSealList), login_.token, seals, message), 0) << message;
  // Fatal because the lines below index both entries.
  ASSERT_EQ(seals.size(), 2u);
  EXPECT_EQ(seals[0].sealCode, "1101080000001");
  EXPECT_EQ(seals[0].sizeWidth, 40.0);
  EXPECT_EQ(seals[1].sizeHeight, 38.0);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(seals[0].base64Code.rfind("iVBORw0KGgo", 0), 0u);  // a PNG
  EXPECT_EQ(seals[0].userID, "u-1001");

  // The picture's own address gives the same bytes.
  std::string path = (winsim::testing::Sandbox() / "seal.png").string();
  ASSERT_EQ(Http_SealUp(seals[0].fileUrl, "", path), 0);
  // The server hands out the picture from its data folder, so the download is compared with the
  // source file byte for byte.
  EXPECT_EQ(ReadBytes(path), ReadBytes(SealServerData() / "company-seal.png"));
}

TEST_F(SealServerLoopbackTest, SignatureVerifiesWithTheSealCertificate) {
  _Sign_Message_Info sign;
  sign.algo_type = 1;
  sign.hash = "d41d8cd98f00b204e9800998ecf8427e";
  sign.sn = "1101080000001";
  sign.md5 = "0123456789abcdef0123456789abcdef";
  ASSERT_EQ(Http_SealSignMessage(Url(sealserver::path::kSign), login_.token, sign), 0);
  // Each half is a 256-bit number in hex: 32 bytes, 64 characters.
  ASSERT_EQ(sign.r.size(), 64u);
  ASSERT_EQ(sign.s.size(), 64u);
  EXPECT_FALSE(sign.timestamp.empty());

  // Fetch the seal certificate as a caller would and check the signature.
  _Cert_Info cert;
  cert.id = "cert-0001";
  ASSERT_EQ(Http_getCertInfo(Url(sealserver::path::kCertInfo), login_.token, cert), 0);
  EXPECT_EQ(cert.certType, "SM2");
  std::string certUrl;
  ASSERT_EQ(Http_CertUp(Url(sealserver::path::kCertUp), login_.token, cert.id, certUrl), 0);
  std::string certPath = (winsim::testing::Sandbox() / "seal.cer").string();
  ASSERT_EQ(Http_SealUp(certUrl, "", certPath), 0);
  const std::string der = ReadBytes(certPath);
  // d2i_X509 moves the pointer it is given past the parsed bytes, so it gets a separate cursor.
  const unsigned char* cursor = reinterpret_cast<const unsigned char*>(der.data());
  X509* certificate = d2i_X509(nullptr, &cursor, static_cast<long>(der.size()));
  ASSERT_NE(certificate, nullptr);
  // The key is borrowed from the certificate: it is not freed here and must not be used after
  // X509_free.
  EVP_PKEY* key = X509_get0_pubkey(certificate);
  EXPECT_TRUE(sealserver::VerifySm2(key, sign.hash, {sign.r, sign.s}));
  // Without this counter-check, a verifier that accepts everything would pass too.
  EXPECT_FALSE(sealserver::VerifySm2(key, "another digest", {sign.r, sign.s}));
  X509_free(certificate);

  // The time stamp holds for its digest only.
  ASSERT_EQ(Http_SealTimeVerify(Url(sealserver::path::kTimeVerify), login_.token, sign), 0);
  EXPECT_EQ(sign.timestampverify.size(), 19u);
  // Only the digest changes; the time stamp in the record is still the valid one, so the result 1
  // comes from the mismatch.
  sign.md5 = "ffffffffffffffffffffffffffffffff";
  EXPECT_EQ(Http_SealTimeVerify(Url(sealserver::path::kTimeVerify), login_.token, sign), 1);
}

TEST_F(SealServerLoopbackTest, ServerTimeAndSessions) {
  std::string now;
  // Success is 10000 here, not the 0 that the other operations in this test class return.
  EXPECT_EQ(Http_GetSealTime(Url(sealserver::path::kServerTime), login_.token, now), 10000);
  EXPECT_EQ(now.size(), 19u);  // "YYYY-MM-DD HH:MM:SS"

  std::string time = "kept";
  EXPECT_EQ(Http_GetSealTime(Url(sealserver::path::kServerTime), "not-a-token", time),
            sealserver::code::kNotLoggedIn);
  EXPECT_EQ(time, "kept");

  // A second login elsewhere retires the first session.
  _System_Login_Info again = DemoAccount();
  // The new token lands in again, while login_ still holds the first one for the signing call
  // below.
  ASSERT_EQ(Http_RudeZedin(Url(sealserver::path::kLogin), again), 0);
  _Sign_Message_Info sign;
  sign.hash = "x";
  EXPECT_EQ(Http_SealSignMessage(Url(sealserver::path::kSign), login_.token, sign),
            sealserver::code::kLoggedInElsewhere);
  EXPECT_TRUE(sign.r.empty());
}

TEST_F(SealServerLoopbackTest, AccountOperationsReachTheServer) {
  std::string message;
  EXPECT_EQ(Http_verifyAuthenPhone(Url(sealserver::path::kVerifyPhone), login_.token, "000000", message),
            sealserver::code::kWrongCode);
  EXPECT_FALSE(message.empty());
  // The right code is accepted straight after a wrong one, so a single bad try does not block the
  // session.
  EXPECT_EQ(Http_verifyAuthenPhone(Url(sealserver::path::kVerifyPhone), login_.token, "246810", message), 0);
  EXPECT_EQ(Http_smsSignVer(Url(sealserver::path::kSmsSignVer), login_.token, "a", "b", message), 0);
  EXPECT_EQ(Http_smsSignVerifyNo(Url(sealserver::path::kSmsSignVerifyNo), login_.token, "135790", message), 0);

  _User_Change_Info change;
  change.userAccount = "demo";
  change.userPassword = "demo-2026";
  change.newUserPassword = "demo-2027";
  change.verifyCode = "246810";
  ASSERT_EQ(Http_Change_Pass(Url(sealserver::path::kChangePassword), login_.token, change), 0) << change.msg;
  // A new login with the changed password shows that the server really stored it and did not just
  // answer with success.
  _System_Login_Info fresh = DemoAccount();
  fresh.userPassword = "demo-2027";
  EXPECT_EQ(Http_RudeZedin(Url(sealserver::path::kLogin), fresh), 0);

  // A 404 page is not a JSON reply.
  EXPECT_EQ(Http_verifyAuthenPhone(server_->BaseUrl() + "/api/nothing", login_.token, "1", message), -1);
}

// One server serves the whole test, so only the trusted CA and the host name vary. Each ScopedEnv
// ends with its block, which leaves the variable unset for the last one.
TEST(SealServerHttpsTest, HttpsWorksWithTheServersCaAndRefusesOtherCertificates) {
  const auto server = StartSealServer(true);
  const std::string url = server->Url(sealserver::path::kLogin);

  {
    ScopedEnv trust("MOVRA_HTTP_CA_BUNDLE", WriteText("server-ca.pem", server->TlsCaPem()));
    _System_Login_Info login = DemoAccount();
    EXPECT_EQ(Http_RudeZedin(url, login), 0);
    EXPECT_FALSE(login.token.empty());

    // The certificate names 127.0.0.1, not localhost: the host check refuses it.
    _System_Login_Info byName = DemoAccount();
    const std::string localhostUrl = "https://localhost:" + std::to_string(server->Port()) + sealserver::path::kLogin;
    EXPECT_EQ(Http_RudeZedin(localhostUrl, byName), -1);
    EXPECT_TRUE(byName.token.empty());
  }
  {
    // A well-formed CA, so the refusal comes from a chain that does not lead to it and not from an
    // unreadable bundle.
    const sealserver::KeyAndCertificate other = sealserver::MakeUnrelatedCa("Some other CA");
    ScopedEnv trust("MOVRA_HTTP_CA_BUNDLE",
                    WriteText("other-ca.pem", sealserver::CertificatePem(other.certificate.get())));
    _System_Login_Info login = DemoAccount();
    EXPECT_EQ(Http_RudeZedin(url, login), -1);
    EXPECT_TRUE(login.token.empty());
  }
  {
    // The system's store does not know the test CA either.
    _System_Login_Info login = DemoAccount();
    EXPECT_EQ(Http_RudeZedin(url, login), -1);
  }
}

}  // namespace
