// Certificates from files and memory in every accepted form, the public key
// handed out, and the main fields.
#include <gtest/gtest.h>

#include <string>

#include "MovraCryptoUnit.h"
#include "TestPki.h"
#include "test_environment.h"

namespace {

using testpki::Bytes;

class Certificates : public ::testing::Test {
 protected:
  void SetUp() override {
    key_ = testpki::NewSm2Key();
    cert_ = testpki::SelfSigned(key_.get(), "张三 seal");
    der_ = testpki::Der(cert_.get());
    point_ = testpki::PublicPoint(key_.get());
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a full
    // 65-byte point: one format byte and two 32-byte coordinates.
    ASSERT_EQ(point_.size(), 65u);
  }

  std::string Path(const std::string& name) const { return (winsim::testing::Sandbox() / name).string(); }

  // Empty data is passed as a null pointer, so the path is then the sole source. length goes in as
  // the buffer's capacity, and 36 is the status these tests expect on success.
  Bytes KeyOf(const char* path, const Bytes& data) {
    Bytes key(65, 0);
    int length = 65;
    EXPECT_EQ(MovraCryptoUnit_Get_PubKey_By_Cert(path, data.empty() ? nullptr : data.data(),
                                                 static_cast<int>(data.size()), key.data(), &length),
              36);
    return key;
  }

  testpki::Pkey key_;
  testpki::Cert cert_;
  Bytes der_, point_;
};

TEST_F(Certificates, EveryFormGivesTheSamePublicKey) {
  const std::string pem = testpki::Pem(cert_.get());
  // The PKCS#12 container holds the private key as well, but the call takes no password, so it is
  // built without one.
  const Bytes p12 = testpki::Pkcs12NoPassword(cert_.get(), key_.get());
  const std::string base64 = testpki::Base64(der_);
  testpki::WriteFile(Path("c.pem"), pem);
  testpki::WriteFile(Path("c.der"), der_);
  testpki::WriteFile(Path("c.p12"), p12);

  EXPECT_EQ(KeyOf(Path("c.pem").c_str(), {}), point_);
  EXPECT_EQ(KeyOf(Path("c.der").c_str(), {}), point_);
  EXPECT_EQ(KeyOf(Path("c.p12").c_str(), {}), point_);
  EXPECT_EQ(KeyOf(nullptr, der_), point_);
  // Neither text copy carries a terminating zero, so the parser has to stay within the given size.
  // In memory there is no file extension either, so the content alone has to tell PEM, DER,
  // PKCS#12 and bare Base64 apart.
  EXPECT_EQ(KeyOf(nullptr, Bytes(pem.begin(), pem.end())), point_);
  EXPECT_EQ(KeyOf(nullptr, p12), point_);
  EXPECT_EQ(KeyOf(nullptr, Bytes(base64.begin(), base64.end())), point_);
  EXPECT_EQ(point_[0], 0x04);
}

TEST_F(Certificates, KeyLengthIsQueriedAndChecked) {
  // A null key buffer turns the call into a size query: it succeeds and raises length from 0 to
  // 65, which the caller can then allocate.
  int length = 0;
  EXPECT_EQ(MovraCryptoUnit_Get_PubKey_By_Cert(nullptr, der_.data(), static_cast<int>(der_.size()), nullptr, &length),
            36);
  EXPECT_EQ(length, 65);

  Bytes key(65, 0xAA);
  // One byte short is refused outright. The 0xAA filling shows that no part of the key is written
  // before the length check.
  length = 64;
  EXPECT_EQ(MovraCryptoUnit_Get_PubKey_By_Cert(nullptr, der_.data(), static_cast<int>(der_.size()), key.data(), &length),
            37);
  EXPECT_EQ(key, Bytes(65, 0xAA));
}

TEST_F(Certificates, WhatIsNoCertificate) {
  int length = 65;
  Bytes key(65);
  // With neither path nor data the call returns 9, a status of its own, before any parsing is at
  // stake.
  EXPECT_EQ(MovraCryptoUnit_Get_PubKey_By_Cert(nullptr, nullptr, 0, key.data(), &length), 9);
  const std::string dashed = "-----BEGIN NOTHING-----\nAAAA\n-----END NOTHING-----\n";
  EXPECT_EQ(MovraCryptoUnit_Get_PubKey_By_Cert(nullptr, reinterpret_cast<const unsigned char*>(dashed.data()),
                                               static_cast<int>(dashed.size()), key.data(), &length),
            39);
  // 48 bytes encode to 64 Base64 characters without padding, so decoding succeeds and it is the
  // decoded bytes that turn out not to be a certificate. Unparsable memory gives 39, whereas the
  // absent and empty files below give 37.
  const std::string base64Junk = testpki::Base64(Bytes(48, 0x11));
  EXPECT_EQ(MovraCryptoUnit_Get_PubKey_By_Cert(nullptr, reinterpret_cast<const unsigned char*>(base64Junk.data()),
                                               static_cast<int>(base64Junk.size()), key.data(), &length),
            39);
  EXPECT_EQ(MovraCryptoUnit_Get_PubKey_By_Cert(Path("absent.der").c_str(), nullptr, 0, key.data(), &length), 37);
  testpki::WriteFile(Path("empty.der"), Bytes{});
  EXPECT_EQ(MovraCryptoUnit_Get_PubKey_By_Cert(Path("empty.der").c_str(), nullptr, 0, key.data(), &length), 37);
}

TEST_F(Certificates, PathWinsOverData) {
  testpki::WriteFile(Path("c.der"), der_);
  // The junk is not empty, so KeyOf really hands it over. If it were consulted at all, the call
  // could not return the right key.
  const Bytes junk(10, 0x42);
  EXPECT_EQ(KeyOf(Path("c.der").c_str(), junk), point_);
}

TEST_F(Certificates, CheckReportsTheMainFields) {
  _Cert_Check_Info info{};
  info.data = der_.data();
  info.data_len = static_cast<int>(der_.size());
  // A fatal check, because the text pointers read below are filled in by a successful call.
  ASSERT_EQ(MovraCryptoUnit_Cert_Check(&info), 36);
  // X.509 encodes version 3 as the number 2; the field reports the human form.
  EXPECT_EQ(info.version, 3);
  EXPECT_STREQ(info.serial, "1A2B3C");
  // Bytes outside ASCII appear as literal backslash escapes, three per character here, so the
  // field is plain ASCII and not UTF-8 text. The certificate is self-signed, hence the equal
  // issuer.
  EXPECT_STREQ(info.subject, "/CN=\\xE5\\xBC\\xA0\\xE4\\xB8\\x89 seal");
  EXPECT_STREQ(info.issuer, info.subject);
  EXPECT_STREQ(info.sig_algo, "SM2-with-SM3");
  EXPECT_NE(std::string(info.not_before).find("GMT"), std::string::npos);
  EXPECT_NE(std::string(info.not_after).find("GMT"), std::string::npos);
  // The six texts belong to the caller after a successful check and go back through the library's
  // own release function, one by one.
  for (char* text : {info.serial, info.issuer, info.subject, info.not_before, info.not_after, info.sig_algo}) {
    MovraCryptoUnit_free_mem(text);
  }

  _Cert_Check_Info none{};
  EXPECT_EQ(MovraCryptoUnit_Cert_Check(&none), 9);
}

TEST(RsaCertificate, KeyIsRefusedButFieldsAreReported) {
  auto key = testpki::NewRsaKey();
  auto cert = testpki::SelfSigned(key.get(), "rsa");
  const Bytes der = testpki::Der(cert.get());
  int length = 0;
  // Even the size query fails for an RSA key, so a caller learns this before allocating anything.
  // The field check does not depend on the key type and still succeeds.
  EXPECT_EQ(MovraCryptoUnit_Get_PubKey_By_Cert(nullptr, der.data(), static_cast<int>(der.size()), nullptr, &length), 37);

  _Cert_Check_Info info{};
  info.data = der.data();
  info.data_len = static_cast<int>(der.size());
  ASSERT_EQ(MovraCryptoUnit_Cert_Check(&info), 36);
  EXPECT_STREQ(info.sig_algo, "sha256WithRSAEncryption");
  EXPECT_STREQ(info.subject, "/CN=rsa");
  for (char* text : {info.serial, info.issuer, info.subject, info.not_before, info.not_after, info.sig_algo}) {
    MovraCryptoUnit_free_mem(text);
  }
}

}  // namespace
