// The local RA over plain form posts: credentials, acts and certificates
// that verify against the root it writes out.
#include <gtest/gtest.h>

#include <httplib.h>
#include <json/json.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

#include "ServerProcess.h"
#include "test_environment.h"

namespace {

using testservers::BinFolder;
using testservers::ServerProcess;

std::string Encode(const std::string& value) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

// A PKCS#10 request of a new SM2 key, signed under the GM/T identifier, as one line of Base64.
std::string NewRequest(const char* id = "1234567812345678") {
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "SM2");
  X509_REQ* req = X509_REQ_new();
  X509_NAME_add_entry_by_txt(X509_REQ_get_subject_name(req), "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>("whoever"), -1, -1, 0);
  X509_REQ_set_pubkey(req, key);
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  EVP_PKEY_CTX* pctx = EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr);
  EVP_PKEY_CTX_set1_id(pctx, id, static_cast<int>(std::strlen(id)));
  EVP_MD_CTX_set_pkey_ctx(md, pctx);
  EVP_DigestSignInit(md, nullptr, EVP_sm3(), nullptr, key);
  X509_REQ_sign_ctx(req, md);
  unsigned char* der = nullptr;
  const int length = i2d_X509_REQ(req, &der);
  std::string text(4 * ((length + 2) / 3) + 1, '\0');
  text.resize(static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), der, length)));
  OPENSSL_free(der);
  EVP_MD_CTX_free(md);
  EVP_PKEY_CTX_free(pctx);
  X509_REQ_free(req);
  EVP_PKEY_free(key);
  return text;
}

class RaServer : public ::testing::Test {
 protected:
  void SetUp() override {
    caFile_ = (winsim::testing::Sandbox() / "root.pem").string();
    server_ = std::make_unique<ServerProcess>(BinFolder() + "/raserver",
                                              std::vector<std::string>{"--app-pwd", "p+w", "--ca-out", caFile_});
  }

  Json::Value Post(const std::string& form) {
    httplib::Client client("127.0.0.1", server_->Port());
    auto result = client.Post("/ra", form, "application/x-www-form-urlencoded");
    EXPECT_TRUE(result);
    Json::Value root;
    if (result) {
      std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
      reader->parse(result->body.data(), result->body.data() + result->body.size(), &root, nullptr);
    }
    return root;
  }

  std::string Credentials() const { return "application_code=APP01&password=" + Encode("p+w"); }

  std::string caFile_;
  std::unique_ptr<ServerProcess> server_;
};

TEST_F(RaServer, RefusesWrongCredentials) {
  // An unencoded "+" arrives as a space and is not the password.
  EXPECT_EQ(Post("act=get_query&application_code=APP01&password=p+w&cn=a&ou=b")["status"].asInt(), 0);
  EXPECT_EQ(Post("act=get_query&" + Credentials() + "&cn=a&ou=b")["status"].asInt(), 0);  // unknown holder
}

TEST_F(RaServer, RegistersAndIssuesAVerifiableCertificate) {
  const Json::Value registered = Post("act=register&" + Credentials() + "&cn=" + Encode("A, B") + "&ou=Unit");
  ASSERT_EQ(registered["status"].asInt(), 1);
  EXPECT_EQ(registered["data"]["dn"].asString(), "CN=A\\, B,OU=Unit");
  const int id = registered["data"]["register_id"].asInt();

  EXPECT_EQ(Post("act=get_register_certificate&register_id=" + std::to_string(id) + "&" + Credentials() +
                 "&req=" + Encode(NewRequest("wrong-id")))["status"]
                .asInt(),
            0);
  const Json::Value issued = Post("act=get_register_certificate&register_id=" + std::to_string(id) + "&" +
                                  Credentials() + "&req=" + Encode(NewRequest()));
  ASSERT_EQ(issued["status"].asInt(), 1) << issued["info"].asString();
  EXPECT_EQ(issued["data"]["isSingleCert"].asString(), "1");

  const std::string base64 = issued["data"]["signCert"].asString();
  std::string der(base64.size(), '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(der.data()),
                                     reinterpret_cast<const unsigned char*>(base64.data()), static_cast<int>(base64.size()));
  const unsigned char* cursor = reinterpret_cast<const unsigned char*>(der.data());
  X509* cert = d2i_X509(nullptr, &cursor, length);
  ASSERT_NE(cert, nullptr);
  FILE* file = std::fopen(caFile_.c_str(), "rb");
  X509* root = PEM_read_X509(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  ASN1_OCTET_STRING* gmId = ASN1_OCTET_STRING_new();
  ASN1_OCTET_STRING_set(gmId, reinterpret_cast<const unsigned char*>("1234567812345678"), 16);
  X509_set0_distinguishing_id(cert, gmId);
  EXPECT_EQ(X509_verify(cert, X509_get0_pubkey(root)), 1);
  X509_free(root);
  X509_free(cert);

  const Json::Value query = Post("act=get_query&" + Credentials() + "&cn=" + Encode("A, B") + "&ou=Unit");
  ASSERT_EQ(query["status"].asInt(), 1);
  EXPECT_EQ(query["data"][0]["business_state"].asString(), "issued");
  EXPECT_TRUE(query["data"][0]["register_id"].isString());
  const Json::Value reissueQuery = Post("act=reissue_query&" + Credentials() + "&cn=" + Encode("A, B") + "&ou=Unit");
  ASSERT_EQ(reissueQuery["status"].asInt(), 1);
  EXPECT_FALSE(reissueQuery["data"][0]["cert_id"].asString().empty());
}

TEST_F(RaServer, UnknownActsAndIds) {
  EXPECT_EQ(Post("act=fly&" + Credentials())["status"].asInt(), 0);
  EXPECT_EQ(Post("act=get_change_certificate&change_id=9&" + Credentials() + "&req=AAAA")["status"].asInt(), 0);
  EXPECT_EQ(Post("act=update&" + Credentials() + "&sign_cert=AAAA&req=AAAA")["status"].asInt(), 0);
}

}  // namespace
