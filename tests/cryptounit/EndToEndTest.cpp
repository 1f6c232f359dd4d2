// The unit against the local RA and time-stamp servers through the real
// HTTP client library: certificates issued for keys made on the card, and
// time stamps created and verified.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "MovraCryptoUnit.h"
#include "ServerProcess.h"
#include "TestPki.h"
#include "UnitFixture.h"
#include "test_environment.h"

namespace {

using testservers::BinFolder;
using testservers::ServerProcess;

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // This test comes before any server is started. Skipping leaves SetUp at once, but TearDown
    // still runs, which is why it looks at ra_ first.
    if (!std::filesystem::exists(BinFolder() + "/MovraHttpClient.dll")) {
      GTEST_SKIP() << "MovraHttpClient.dll is not built";
    }
    // The RA server is told to write its root certificate to this path, and ExpectIssuedByRa reads
    // it from there to check the issued certificates.
    caFile_ = (winsim::testing::Sandbox() / "ra-root.pem").string();
    // The id and password contain characters with a meaning in a form, such as plus and ampersand.
    // The server accepts the unit only if they arrive unchanged, so the same texts go into the
    // configuration below.
    ra_ = std::make_unique<ServerProcess>(BinFolder() + "/raserver",
                                          std::vector<std::string>{"--app-id", "APP+1", "--app-pwd", "s3cr&t=+/",
                                                                   "--ca-out", caFile_});
    tsa_ = std::make_unique<ServerProcess>(BinFolder() + "/tsaserver", std::vector<std::string>{});
    unittest::ConfigValues values;
    values.httpClient = "MovraHttpClient.dll";
    // The addresses come from the running servers, so both must be started before the
    // configuration is written and the unit initialised.
    values.raUrl = ra_->Url("/ra");
    values.tsaUrl = tsa_->Url("");
    values.appId = "APP+1";
    values.appPwd = "s3cr&t=+/";
    ASSERT_EQ(MovraCryptoUnit_Init(unittest::WriteConfig(values).c_str()), 0);
  }
  void TearDown() override {
    // Clean runs while both servers still exist, as the members are destroyed only after TearDown.
    if (ra_) MovraCryptoUnit_Clean();
  }

  // The certificate in Base64 DER, checked against the RA's root.
  void ExpectIssuedByRa(const char* base64, const char* publicKeyText, const std::string& cn, const std::string& ou) {
    const testpki::Bytes der = [&] {
      std::string text = base64;
      testpki::Bytes bytes(text.size());
      const int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                         static_cast<int>(text.size()));
      // EVP_DecodeBlock counts padding as data, so one byte is taken off for each equals sign at
      // the end: "QQ==" decodes to 3 bytes, of which 1 remains.
      bytes.resize(static_cast<std::size_t>(length - (text.back() == '=') - (text[text.size() - 2] == '=')));
      return bytes;
    }();
    FILE* file = std::fopen(caFile_.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    X509* root = PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    const unsigned char* cursor = der.data();
    X509* cert = d2i_X509(nullptr, &cursor, static_cast<long>(der.size()));
    ASSERT_NE(cert, nullptr);
    // An SM2 signature covers the signer's id as well, so OpenSSL needs the same 16-byte id that
    // the RA signed with. The set0 call hands the id over to the certificate, so it is not freed
    // here.
    ASN1_OCTET_STRING* id = ASN1_OCTET_STRING_new();
    ASN1_OCTET_STRING_set(id, reinterpret_cast<const unsigned char*>("1234567812345678"), 16);
    X509_set0_distinguishing_id(cert, id);
    EXPECT_EQ(X509_verify(cert, X509_get0_pubkey(root)), 1);
    // Builds the expected subject with CN before OU. The comparison covers the whole name, so a
    // missing, extra or reordered part fails too.
    X509_NAME* expected = X509_NAME_new();
    X509_NAME_add_entry_by_txt(expected, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
    X509_NAME_add_entry_by_txt(expected, "OU", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(ou.c_str()), -1, -1, 0);
    EXPECT_EQ(X509_NAME_cmp(X509_get_subject_name(cert), expected), 0);
    X509_NAME_free(expected);

    // The certificate carries the key made on the card.
    unsigned char point[65];
    // The length goes in as the size of the buffer and comes back as the size used. An
    // uncompressed point takes 65 bytes: one format byte and two coordinates of 32.
    int length = 65;
    ASSERT_EQ(MovraCryptoUnit_Get_PubKey_By_Cert(nullptr, der.data(), static_cast<int>(der.size()), point, &length),
              36);
    unsigned char digest[32];
    unsigned int digestLength = 0;
    // The two keys are compared through digests. The key text and the certificate's raw key hash
    // the same message with the same id, and since the key is part of that hash, equal digests
    // mean equal keys.
    ASSERT_EQ(MovraCryptoUnit_SM3HashWithPreprocess(reinterpret_cast<const unsigned char*>("m"), 1,
                                                    reinterpret_cast<const unsigned char*>(publicKeyText), 195,
                                                    reinterpret_cast<const unsigned char*>("1234567812345678"), 16,
                                                    digest, &digestLength),
              33);
    unsigned char raw[64];
    // Leaves out the format byte, because the digest call takes the bare 64 bytes of x and y.
    std::memcpy(raw, point + 1, 64);
    unsigned char digestFromCert[32];
    ASSERT_EQ(MovraCryptoUnit_S_CalSM3(reinterpret_cast<const unsigned char*>("m"), 1, raw, 64,
                                       reinterpret_cast<const unsigned char*>("1234567812345678"), 16, digestFromCert,
                                       &digestLength),
              33);
    EXPECT_EQ(std::memcmp(digest, digestFromCert, 32), 0);
    X509_free(cert);
    X509_free(root);
  }

  // A template because the records for registering, changing, updating and reissuing are separate
  // types that name these five output texts alike.
  template <typename Record>
  static void Release(Record& r) {
    unittest::FreeAll(r.out_sign_cert, r.out_pub_key, r.out_pri_key, r.out_enc_cert, r.out_enc_pri_key);
  }

  std::string caFile_;
  std::unique_ptr<ServerProcess> ra_, tsa_;
};

TEST_F(EndToEnd, RegisterThenChangeUpdateAndReissue) {
  // Zeroing the record leaves the optional texts and the output pointers null. The mode, id type,
  // kind and nature set below have to form a permitted combination, or nothing is posted.
  _Cert_Register_Info reg{};
  reg.cn = "张三+Co&Partners";
  reg.ou = "Seal Office";
  reg.reg_mode = 2;
  reg.id_type = 4;
  reg.ou_ext_kind = 1;
  reg.nature = 2;
  ASSERT_EQ(MovraCryptoUnit_Register_Noncontrol(&reg), 0);
  ExpectIssuedByRa(reg.out_sign_cert, reg.out_pub_key, "张三+Co&Partners", "Seal Office");
  EXPECT_EQ(MovraCryptoUnit_Search("张三+Co&Partners", "Seal Office"), 0);
  // A holder the RA does not know gives 19, which shows that the success above depends on the
  // registration.
  EXPECT_EQ(MovraCryptoUnit_Search("nobody", "Seal Office"), 19);

  // The holder's signature from the card verifies in software with the certificate.
  unsigned char digest[32];
  unsigned int digestLength = 0;
  MovraCryptoUnit_SM3HashWithPreprocess(reinterpret_cast<const unsigned char*>("doc"), 3,
                                        reinterpret_cast<const unsigned char*>(reg.out_pub_key), 195,
                                        reinterpret_cast<const unsigned char*>("1234567812345678"), 16, digest,
                                        &digestLength);
  ECCSignature signature{};
  _Sign_Data_Info sign{0, reg.out_pri_key, 0, digest, 32, &signature};
  ASSERT_EQ(MovraCryptoUnit_Sign_Data(&sign), 0);
  {
    // The decoded length is not trimmed here, so up to two zero bytes of padding can follow the
    // certificate, and the software check has to cope with them.
    std::string text = reg.out_sign_cert;
    testpki::Bytes der(text.size());
    const int length = EVP_DecodeBlock(der.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    // The cast relies on r and s lying directly behind each other, 32 bytes each, which is the
    // 64-byte form the software check reads.
    EXPECT_EQ(MovraCryptoUnit_S_VerifySM2(digest, 32, der.data(), static_cast<unsigned>(length),
                                          reinterpret_cast<unsigned char*>(&signature)),
              0);
  }

  _Cert_Change_Info change{};
  // Each of the next steps works on the certificate issued by the one before, because the RA only
  // accepts the current one.
  change.sign_cert = reg.out_sign_cert;
  change.cn = "张三";
  change.ou = "Seal Office 2";
  change.ou_ext_kind = 1;
  ASSERT_EQ(MovraCryptoUnit_Change_Noncontrol(&change), 0);
  ExpectIssuedByRa(change.out_sign_cert, change.out_pub_key, "张三", "Seal Office 2");

  _Cert_Update_Info update{};
  update.sign_cert = change.out_sign_cert;
  update.cn = "张三";
  update.ou = "Seal Office 2";
  ASSERT_EQ(MovraCryptoUnit_Update_Noncontrol(&update), 0);
  ExpectIssuedByRa(update.out_sign_cert, update.out_pub_key, "张三", "Seal Office 2");

  // Reissuing takes no certificate. The unit finds the current one by cn and ou, so these must
  // match what the update left behind.
  _Cert_Reissue_Info reissue{};
  reissue.cn = "张三";
  reissue.ou = "Seal Office 2";
  ASSERT_EQ(MovraCryptoUnit_Ressiue_Noncontrol(&reissue), 0);
  ExpectIssuedByRa(reissue.out_sign_cert, reissue.out_pub_key, "张三", "Seal Office 2");

  // The old certificate is no longer current: a change with it fails.
  _Cert_Change_Info stale{};
  // The registration's certificate was replaced by the change, so the RA refuses it and the unit
  // reports 18. The new cn and ou play no part in that.
  stale.sign_cert = reg.out_sign_cert;
  stale.cn = "x";
  stale.ou = "y";
  EXPECT_EQ(MovraCryptoUnit_Change_Noncontrol(&stale), 18);

  // The outputs are released only now, since the later records, the stale one included, point at
  // certificate texts owned by the earlier ones.
  Release(reg);
  Release(change);
  Release(update);
  Release(reissue);
}

TEST_F(EndToEnd, TimeStampCreatedAndVerified) {
  unsigned char digest[32];
  unsigned int digestLength = 0;
  ASSERT_EQ(MovraCryptoUnit_S_CalSM3(reinterpret_cast<const unsigned char*>("abc"), 3, nullptr, 0, nullptr, 0, digest,
                                     &digestLength),
            33);
  // The time-stamp calls take the digest as hex text. The imprint that comes back is compared
  // character by character, so the letter case has to agree too.
  const std::string hex = testpki::ToHex(testpki::Bytes(digest, digest + 32));
  // The token pointer starts out null and is filled by the call. The caller owns the text and
  // releases it at the end of the test.
  _TSA_Create_Info create{hex.c_str(), "SM3", nullptr};
  ASSERT_EQ(MovraCryptoUnit_TSA_Create(&create), 0);

  _TSA_Verify_Info verify{};
  verify.tsr = create.token;
  verify.digest = hex.c_str();
  verify.algo = "SM3";
  ASSERT_EQ(MovraCryptoUnit_TSA_Verify(&verify), 0);
  EXPECT_STREQ(verify.imprint, hex.c_str());
  EXPECT_STREQ(verify.out_algo, "SM3");
  EXPECT_STREQ(verify.status, "its ok!");
  // The time differs from run to run, so only its length can be compared: fourteen digits and a
  // closing Z make 15 characters.
  EXPECT_EQ(std::string(verify.timestamp).size(), 15u);
  unittest::FreeAll(verify.serial, verify.nonce, verify.imprint, verify.out_algo, verify.timestamp, verify.signer,
                    verify.status);

  // Another digest does not match the token: the server says so, the unit fails.
  const std::string other = std::string(64, 'A');
  _TSA_Verify_Info wrong{};
  wrong.tsr = create.token;
  wrong.digest = other.c_str();
  wrong.algo = "SM3";
  EXPECT_EQ(MovraCryptoUnit_TSA_Verify(&wrong), 16);
  // Both verify records borrow this token, so it is released after the second call.
  MovraCryptoUnit_free_mem(create.token);
}

}  // namespace
