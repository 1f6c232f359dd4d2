// Certificate life-cycle operations against the scripted RA: parameter
// checks before any post, the texts sent, and the output block.
#include <gtest/gtest.h>

#include <openssl/x509.h>

#include <cstring>
#include <string>

#include "MovraCryptoUnit.h"
#include "TestPki.h"
#include "UnitFixture.h"
#include "httpclient/testing.h"
#include "sdf/testing.h"

namespace http = httpclient::testing;

namespace {

using unittest::DecodeForm;

// Returns the first value stored under the key. A missing key and an empty value both give an
// empty text, so the optional flag is the way to tell them apart.
std::string Value(const std::vector<std::pair<std::string, std::string>>& form, const std::string& key,
                  bool* present = nullptr) {
  for (const auto& [k, v] : form) {
    if (k == key) {
      if (present != nullptr) *present = true;
      return v;
    }
  }
  if (present != nullptr) *present = false;
  return {};
}

// The scripted RA replies. The register id and the dn of the first one are what the unit needs for
// its second post, which fetches the certificate.
const char* kRegistered = R"({"status":1,"info":"registered","data":{"register_id":77,"dn":"CN=Holder,OU=Unit"}})";
const char* kIssued = R"({"status":1,"info":"issued","data":{"signCert":"SIGNCERT","encCert":"ENC","encPrivateKey":"ENCKEY","isSingleCert":"0"}})";

class LifeCycle : public unittest::InitialisedUnit {
 protected:
  // A registration that passes the parameter checks. Tests alter single fields of it, so a refusal
  // can be traced to the field they changed.
  static _Cert_Register_Info Personal() {
    _Cert_Register_Info info{};
    info.cn = "Holder";
    info.ou = "Unit";
    info.reg_mode = 1;
    info.id_type = 1;
    info.ou_ext_kind = 0;
    info.nature = 4;
    info.contact_name = "李四";
    return info;
  }
  template <typename Record>
  static void ReleaseOutputs(Record& r) {
    unittest::FreeAll(r.out_sign_cert, r.out_pub_key, r.out_pri_key, r.out_enc_cert, r.out_enc_pri_key);
  }
};

TEST_F(LifeCycle, RegistrationValuesOutsideTheirSetPostNothing) {
  // Which values are permitted depends on reg_mode. Id type 4, for instance, belongs to mode 2, so
  // the row 1, 4, 0, 4 fails although each number is valid somewhere.
  const struct {
    int regMode, idType, ouExtKind, nature;
  } cases[] = {{3, 1, 0, 4}, {2, 4, 1, 5}, {2, 4, 0, 1}, {1, 4, 0, 4}, {1, 1, 1, 4}, {0, 1, 0, 4}};
  for (const auto& c : cases) {
    _Cert_Register_Info info = Personal();
    info.reg_mode = c.regMode;
    info.id_type = c.idType;
    info.ou_ext_kind = c.ouExtKind;
    info.nature = c.nature;
    EXPECT_EQ(MovraCryptoUnit_Register_Noncontrol(&info), 9) << c.regMode << c.idType << c.ouExtKind << c.nature;
  }
  // The checks must come before any traffic, as a registration that reached the RA could not be
  // taken back by returning 9.
  EXPECT_TRUE(http::CallsOf("http_post").empty());
}

TEST_F(LifeCycle, RegistersAndReturnsTheCardKeyAndCertificates) {
  // Replies are handed out in the order they are queued, so the first answers the registration and
  // the second the certificate fetch. Both must be queued before the call.
  http::QueueReply(http::kAnyUrl, 8, kRegistered);
  http::QueueReply(http::kAnyUrl, 8, kIssued);
  _Cert_Register_Info info = Personal();
  info.region_id = 12;
  ASSERT_EQ(MovraCryptoUnit_Productor_Get_Register_Cert(&info), 0);

  const auto posts = http::CallsOf("http_post");
  ASSERT_EQ(posts.size(), 2u);
  const auto reg = DecodeForm(posts[0].body);
  EXPECT_EQ(Value(reg, "act"), "register");
  // The password comes from the unit's configuration. After decoding it must show its special
  // characters again, which proves that they were encoded on the way out.
  EXPECT_EQ(Value(reg, "password"), "pw+&=1");
  EXPECT_EQ(Value(reg, "id_type"), "1");
  EXPECT_EQ(Value(reg, "ou_ext"), "个人签名证书");
  EXPECT_EQ(Value(reg, "cert_type"), "2");
  EXPECT_EQ(Value(reg, "nature"), "4");
  EXPECT_EQ(Value(reg, "region_id"), "12");
  EXPECT_EQ(Value(reg, "contact_name"), "李四");
  // Starts as true so that the expectation below holds only if Value really reported the field as
  // missing. Optional fields without a value are left out of the form, not sent empty.
  bool present = true;
  Value(reg, "legal_person", &present);
  EXPECT_FALSE(present);
  Value(reg, "owner_email", &present);
  EXPECT_FALSE(present);

  const auto fetch = DecodeForm(posts[1].body);
  EXPECT_EQ(Value(fetch, "act"), "get_register_certificate");
  // The 77 is taken from the first reply, so the two posts have to run in this order.
  EXPECT_EQ(Value(fetch, "register_id"), "77");
  // The request is one line of Base64 over a DER request for the RA's subject.
  const std::string req = Value(fetch, "req");
  std::vector<unsigned char> raw(req.size());
  const int length = EVP_DecodeBlock(raw.data(), reinterpret_cast<const unsigned char*>(req.data()),
                                     static_cast<int>(req.size()));
  ASSERT_GT(length, 0);
  // The decoded length may include padding bytes. That does no harm, since d2i_X509_REQ stops at
  // the end of the DER structure.
  const unsigned char* cursor = raw.data();
  X509_REQ* request = d2i_X509_REQ(nullptr, &cursor, length);
  ASSERT_NE(request, nullptr);
  char subject[256];
  X509_NAME_oneline(X509_REQ_get_subject_name(request), subject, sizeof subject);
  EXPECT_STREQ(subject, "/CN=Holder/OU=Unit");
  X509_REQ_free(request);

  EXPECT_STREQ(info.out_sign_cert, "SIGNCERT");
  EXPECT_STREQ(info.out_enc_cert, "ENC");
  EXPECT_STREQ(info.out_enc_pri_key, "ENCKEY");
  EXPECT_EQ(std::string(info.out_pri_key, 2), "D:");
  // The lengths count the terminating null: 2 for "D:", 95 for the colon hex and 1 more make 98.
  // The public text has 195 characters and so reports 196, and "SIGNCERT" reports 9.
  EXPECT_EQ(info.out_pri_key_len, 98);
  EXPECT_EQ(info.out_pub_key_len, 196);
  EXPECT_EQ(info.out_sign_cert_len, 9);
  EXPECT_EQ(info.out_enc_cert_len, 4);
  EXPECT_EQ(info.out_enc_pri_key_len, 7);

  // The key pair works on the card through its texts.
  unsigned char digest[32] = {7};
  ECCSignature signature{};
  _Sign_Data_Info sign{0, info.out_pri_key, 0, digest, 32, &signature};
  ASSERT_EQ(MovraCryptoUnit_Sign_Data(&sign), 0);
  _Verify_Data_Info verify{0, info.out_pub_key, digest, 32, &signature};
  EXPECT_EQ(MovraCryptoUnit_Verify_Data(&verify), 0);
  ReleaseOutputs(info);
}

TEST_F(LifeCycle, FetchFailureLeavesTheOutputsAndRegistersAgainNextTime) {
  http::QueueReply(http::kAnyUrl, 8, kRegistered);
  http::QueueReply(http::kAnyUrl, 8, R"({"status":0,"info":"no certificate today"})");
  _Cert_Register_Info info = Personal();
  // A marker that is never dereferenced. If it is still there after the failed call, the unit left
  // the output field alone, so callers must not read or free outputs after a failure.
  info.out_sign_cert = reinterpret_cast<char*>(0x1);
  EXPECT_EQ(MovraCryptoUnit_Register_Noncontrol(&info), 16);
  EXPECT_EQ(info.out_sign_cert, reinterpret_cast<char*>(0x1));
  EXPECT_EQ(info.out_pri_key, nullptr);

  http::QueueReply(http::kAnyUrl, 8, kRegistered);
  http::QueueReply(http::kAnyUrl, 8, kIssued);
  // Removes the marker before the retry, as this field will be released as a real pointer at the
  // end.
  info.out_sign_cert = nullptr;
  EXPECT_EQ(MovraCryptoUnit_Register_Noncontrol(&info), 0);
  const auto posts = http::CallsOf("http_post");
  // Two posts for each attempt. The third one is a registration again, so the id from the failed
  // attempt is not kept for later.
  ASSERT_EQ(posts.size(), 4u);
  EXPECT_EQ(Value(DecodeForm(posts[2].body), "act"), "register");
  ReleaseOutputs(info);
}

TEST_F(LifeCycle, EmptyHolderIsNotPosted) {
  _Cert_Register_Info info = Personal();
  info.cn = nullptr;
  info.ou = "";
  EXPECT_EQ(MovraCryptoUnit_Register_Noncontrol(&info), 16);
  EXPECT_TRUE(http::CallsOf("http_post").empty());
}

TEST_F(LifeCycle, ChangeWithAnUnlistedKindSendsNoOuExt) {
  http::QueueReply(http::kAnyUrl, 8, R"({"status":1,"data":{"change_id":5,"dn":"CN=New,OU=Unit"}})");
  http::QueueReply(http::kAnyUrl, 8, kIssued);
  _Cert_Change_Info info{};
  info.sign_cert = "OLDCERT+/=";
  info.cn = "New";
  info.ou = "Unit";
  // Registration refuses a kind it does not know, whereas a change goes ahead and leaves the
  // ou_ext field out of the form.
  info.ou_ext_kind = 7;
  ASSERT_EQ(MovraCryptoUnit_Change_Noncontrol(&info), 0);
  const auto posts = http::CallsOf("http_post");
  ASSERT_EQ(posts.size(), 2u);
  const auto change = DecodeForm(posts[0].body);
  bool present = true;
  Value(change, "ou_ext", &present);
  EXPECT_FALSE(present);
  EXPECT_EQ(Value(change, "sign_cert"), "OLDCERT+/=");
  EXPECT_EQ(Value(DecodeForm(posts[1].body), "change_id"), "5");
  ReleaseOutputs(info);

  // The ou stays null in this record, and a missing required field gives the change's own failure,
  // 18.
  _Cert_Change_Info missingOu{};
  missingOu.sign_cert = "C";
  missingOu.cn = "n";
  EXPECT_EQ(MovraCryptoUnit_Change_Noncontrol(&missingOu), 18);
}

TEST_F(LifeCycle, UpdateWithoutASubjectFailsAtTheRequest) {
  // The RA accepts the update but sends no dn. The certificate request takes its subject from
  // there, so the unit stops with 16 after one post.
  http::QueueReply(http::kAnyUrl, 8, R"({"status":1,"data":[]})");
  _Cert_Update_Info info{};
  info.sign_cert = "C";
  info.cn = "n";
  info.ou = "u";
  EXPECT_EQ(MovraCryptoUnit_Update_Noncontrol(&info), 16);
  EXPECT_EQ(http::CallsOf("http_post").size(), 1u);

  // A refusal by the RA itself gives 18, which separates it from the failure to build a request
  // above.
  http::QueueReply(http::kAnyUrl, 8, R"({"status":0})");
  EXPECT_EQ(MovraCryptoUnit_Update_Noncontrol(&info), 18);
}

TEST_F(LifeCycle, ReissueUsesTheQueriedCertificate) {
  // The query returns a list. Its cert_id has to reappear in the second post, since that is how
  // the RA knows which certificate to replace.
  http::QueueReply(http::kAnyUrl, 8, R"({"status":1,"data":[{"cert_id":"C-9","dn":"CN=n,OU=u"}]})");
  http::QueueReply(http::kAnyUrl, 8, kIssued);
  _Cert_Reissue_Info info{};
  info.cn = "n";
  info.ou = "u";
  ASSERT_EQ(MovraCryptoUnit_Ressiue_Noncontrol(&info), 0);
  const auto posts = http::CallsOf("http_post");
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(Value(DecodeForm(posts[1].body), "cert_id"), "C-9");
  EXPECT_EQ(Value(DecodeForm(posts[1].body), "act"), "reissue");
  ReleaseOutputs(info);
}

TEST_F(LifeCycle, SearchAndRegions) {
  // An empty list with status 1 still counts as success, so the search result follows the status
  // and not the number of entries.
  http::QueueReply(http::kAnyUrl, 8, R"({"status":1,"data":[]})");
  EXPECT_EQ(MovraCryptoUnit_Search("n", "u"), 0);
  http::QueueReply(http::kAnyUrl, 8, R"({"status":2})");
  EXPECT_EQ(MovraCryptoUnit_Search("n", "u"), 19);
  // The value 99 is a marker: a lookup that gives 7 must leave the caller's variable as it was.
  int region = 99;
  EXPECT_EQ(MovraCryptoUnit_GetRegionId("广东", "深圳", "南山", &region), 7);
  EXPECT_EQ(region, 99);
}

// Stands outside the fixture because it needs a configuration of its own, so it has to reset the
// HTTP script, initialise the unit and clean up by itself.
TEST(LifeCycleWithoutAppId, SearchFailsWithoutPosting) {
  http::Reset();
  http::SetOffline(true);
  unittest::ConfigValues values;
  values.appId = "";
  ASSERT_EQ(MovraCryptoUnit_Init(unittest::WriteConfig(values).c_str()), 0);
  EXPECT_EQ(MovraCryptoUnit_Search("n", "u"), 19);
  EXPECT_TRUE(http::CallsOf("http_post").empty());
  MovraCryptoUnit_Clean();
}

}  // namespace
