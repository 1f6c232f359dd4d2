// Subject texts, the PKCS#10 request made with a key pair from the card, its
// cut-down form, and the key texts that come with it.
#include <gtest/gtest.h>

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <array>
#include <string>

#include "CertRequest.h"
#include "CertificateSteps.h"
#include "KeyText.h"
#include "UnitHeap.h"
#include "UnitState.h"
#include "sdf/swsds.h"
#include "sdf/testing.h"

namespace {

using namespace cryptounit;

std::string Entries(X509_NAME* name) {
  std::string text;
  for (int i = 0; i < X509_NAME_entry_count(name); ++i) {
    X509_NAME_ENTRY* entry = X509_NAME_get_entry(name, i);
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
    text += std::string(OBJ_nid2sn(OBJ_obj2nid(X509_NAME_ENTRY_get_object(entry)))) + "=" +
            std::string(reinterpret_cast<char*>(utf8), length) + ";";
    // ASN1_STRING_to_UTF8 allocates a new buffer for each entry, which the caller has to release.
    OPENSSL_free(utf8);
    // Even plain ASCII values must be stored as UTF8String. EXPECT is used because the fatal
    // ASSERT forms do not compile in a function that returns a value.
    EXPECT_EQ(X509_NAME_ENTRY_get_data(entry)->type, V_ASN1_UTF8STRING);
  }
  return text;
}

TEST(SubjectText, ItemsEscapesAndUnknownKeys) {
  // An escaped comma stays in the value and an unknown key drops just its own item. An empty value
  // is skipped when another item follows, but "CN=" alone gives null, as do a missing equals sign
  // and a backslash with nothing after it.
  const struct {
    const char* text;
    const char* entries;  // null: malformed
  } cases[] = {
      {"CN=Li\\, Wei,OU=Seals", "CN=Li, Wei;OU=Seals;"},
      {"CN=a,madeUpKey=x,O=b", "CN=a;O=b;"},
      {"CN=,OU=x", "OU=x;"},
      {"commonName=long,2.5.4.11=dotted", "CN=long;OU=dotted;"},
      {"CN=张三", "CN=张三;"},
      {"CN=", nullptr},
      {"CN", nullptr},
      {"CN=a\\", nullptr},
      {"C\\N=x,=y", "CN=x;"},  // an escaped key letter; an empty key is unknown
  };
  for (const auto& c : cases) {
    X509_NAME* name = MovraCryptoAlgo_ParseSubject(c.text);
    if (c.entries == nullptr) {
      EXPECT_EQ(name, nullptr) << c.text;
    } else {
      ASSERT_NE(name, nullptr) << c.text;
      EXPECT_EQ(Entries(name), c.entries) << c.text;
    }
    // X509_NAME_free accepts null, so the malformed cases can pass through here too.
    X509_NAME_free(name);
  }
}

class CardRequest : public ::testing::Test {
 protected:
  // The simulated card is reset before the device is opened, so the recorded algorithms, open
  // sessions and planned failures start afresh for each test.
  void SetUp() override {
    sdf::testing::Reset();
    ASSERT_EQ(SDF_OpenDevice(&State().device), SDR_OK);
  }
  std::array<char, kRequestBufferSize> pem_{}, pri_{}, pub_{};
  int priLength_ = 0, pubLength_ = 0;

  // In these tests 31 comes back for a finished request, 26 for a null or empty subject, and 32
  // when the subject cannot be parsed or a later step fails.
  int Generate(const std::string& subject) {
    return MovraCryptoAlgo_GenCertReq(subject.c_str(), static_cast<int>(subject.size()), pem_.data(), 0, pri_.data(),
                                      &priLength_, pub_.data(), &pubLength_);
  }
};

TEST_F(CardRequest, RequestIsSignedWithTheCardsKeyUnderTheGmtIdentifier) {
  ASSERT_EQ(Generate("CN=Holder,OU=Unit"), 31);
  // 32 bytes written as hex pairs with colons between them take 32 * 3 - 1 = 95 characters, and
  // "D:" makes 97. The public text holds two such runs, 190 characters, plus five for labels and
  // separator.
  EXPECT_EQ(priLength_, 97);
  EXPECT_EQ(pubLength_, 195);
  EXPECT_EQ(std::string(pri_.data(), 2), "D:");

  // A length of -1 makes OpenSSL measure the text with strlen, so the request must be
  // zero-terminated inside pem_.
  BIO* bio = BIO_new_mem_buf(pem_.data(), -1);
  X509_REQ* req = PEM_read_bio_X509_REQ(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(X509_REQ_get_version(req), 1);
  EXPECT_EQ(X509_REQ_get_signature_nid(req), NID_SM2_with_SM3);

  // A peer checks it with the GM/T default identifier.
  ASN1_OCTET_STRING* id = ASN1_OCTET_STRING_new();
  // The identifier goes into the digest that SM2 signs, so verification succeeds only with the
  // same 16 bytes the signer used. The set0 call hands id over to req, which is why it is not
  // freed here.
  ASN1_OCTET_STRING_set(id, reinterpret_cast<const unsigned char*>("1234567812345678"), 16);
  X509_REQ_set0_distinguishing_id(req, id);
  EVP_PKEY* key = X509_REQ_get_pubkey(req);
  // Verification can also return a negative value on error, so the result is compared with 1
  // rather than tested for being non-zero.
  EXPECT_EQ(X509_REQ_verify(req, key), 1);

  // The public key text names the request's key.
  auto parts = SplitPublicKeyText(pub_.data());
  ASSERT_TRUE(parts);
  auto xy = DecodePublicKeyParts(*parts);
  ASSERT_TRUE(xy);
  unsigned char point[65];
  size_t length = 0;
  EVP_PKEY_get_octet_string_param(key, "pub", point, sizeof point, &length);
  EXPECT_EQ(length, 65u);
  // The encoded point is one format byte, then 32 bytes of X and 32 of Y; point + 1 skips the
  // format byte to reach X.
  EXPECT_TRUE(std::equal(xy->first.begin(), xy->first.end(), point + 1));
  EVP_PKEY_free(key);
  X509_REQ_free(req);

  const std::vector<unsigned int> ids = sdf::testing::AlgorithmsAskedFor();
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids[0], 0x00020400u);
  // Generation must close the card session it opened; a leaked one would show up in this count.
  EXPECT_EQ(sdf::testing::OpenSessions(), 0);
}

TEST_F(CardRequest, SubjectFailures) {
  EXPECT_EQ(MovraCryptoAlgo_GenCertReq(nullptr, 5, pem_.data(), 0, pri_.data(), &priLength_, pub_.data(), &pubLength_),
            26);
  EXPECT_EQ(Generate(""), 26);
  EXPECT_EQ(Generate("CN="), 32);
  EXPECT_EQ(pem_[0], '\0');
}

TEST_F(CardRequest, CardFailureLeavesTheBuffersEmpty) {
  // The subject is valid here, so the 32 comes from the card. Neither the private key text nor the
  // request may be left half written.
  sdf::testing::FailCall("SDF_GenerateKeyPair_ECC", 1, SDR_KEYERR);
  EXPECT_EQ(Generate("CN=x"), 32);
  EXPECT_EQ(pri_[0], '\0');
  EXPECT_EQ(pem_[0], '\0');
}

TEST_F(CardRequest, ARequestTooLongForItsBufferFails) {
  std::string subject = "CN=x";
  // Each item adds 4 + 60 characters, making 4 + 30 * 64 = 1924. The values stay under the
  // 64-character limit X.509 sets for OU, so the total length is what fails, not a single field.
  for (int i = 0; i < 30; ++i) subject += ",OU=" + std::string(60, static_cast<char>('a' + i % 26));
  EXPECT_EQ(Generate(subject), 32);
  EXPECT_EQ(pem_[0], '\0');
  EXPECT_EQ(pem_.back(), '\0');
}

TEST(StripRequestPem, JoinsTheBase64Lines) {
  const std::string line1(64, 'A');
  const std::string pem = "-----BEGIN CERTIFICATE REQUEST-----\n" + line1 +
                          "\nBBBB+/==\n-----END CERTIFICATE REQUEST-----\n";
  // Markers and line feeds go, padding stays. An empty body and a text without markers both give
  // an empty string, so the caller cannot tell them apart.
  EXPECT_EQ(StripCertReqPem(pem), line1 + "BBBB+/==");
  EXPECT_EQ(StripCertReqPem("-----BEGIN CERTIFICATE REQUEST-----\n-----END CERTIFICATE REQUEST-----\n"), "");
  EXPECT_EQ(StripCertReqPem("short"), "");
}

TEST(KeyTexts, RoundTrip) {
  Bytes32 k{}, x{}, y{};
  // X falls while Y rises, so swapped or reversed coordinates would not survive the round trip.
  // The largest k byte is 31 * 7 = 217, so nothing wraps.
  for (int i = 0; i < 32; ++i) {
    k[i] = static_cast<std::uint8_t>(i * 7);
    x[i] = static_cast<std::uint8_t>(255 - i);
    y[i] = static_cast<std::uint8_t>(i);
  }
  const std::string priv = PrivateKeyText(k);
  EXPECT_EQ(priv.size(), 97u);
  EXPECT_EQ(priv.substr(0, 8), "D:00:07:");
  EXPECT_EQ(DecodePrivateKeyText(priv), k);
  const std::string pub = PublicKeyText(x, y);
  EXPECT_EQ(pub.size(), 195u);
  auto parts = SplitPublicKeyText(pub);
  ASSERT_TRUE(parts);
  auto xy = DecodePublicKeyParts(*parts);
  ASSERT_TRUE(xy);
  EXPECT_EQ(xy->first, x);
  EXPECT_EQ(xy->second, y);
  // Half a pair, a trailing colon and non-hex letters are refused, while a leading colon and lower
  // case are accepted.
  EXPECT_FALSE(ParseHexForm("A"));
  EXPECT_FALSE(ParseHexForm("AB:"));
  EXPECT_FALSE(ParseHexForm("ZZ"));
  EXPECT_TRUE(ParseHexForm(":AB:cd"));
}

}  // namespace

namespace {

TEST(UnitHeap, BuffersAreZeroFilledAndWipedWhole) {
  const std::string key = "D:39:45:20:8F";
  // The 2 asks for spare bytes after the text: 13 characters, 2 spare and the terminator give 16
  // bytes. HeapWipe gets no length, yet has to clear all 16, and they are read before HeapRelease
  // while the memory is still owned.
  char* text = cryptounit::HeapCopyText(key, 2);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), key);
  EXPECT_EQ(text[key.size() + 2], '\0');
  ASSERT_TRUE(cryptounit::HeapWipe(text));
  for (std::size_t i = 0; i < key.size() + 3; ++i) EXPECT_EQ(text[i], '\0') << i;
  cryptounit::HeapRelease(text);
  EXPECT_FALSE(cryptounit::HeapWipe(nullptr));
}

}  // namespace
