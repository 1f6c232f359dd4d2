// SM3 with the SM2 pre-processing, card signatures through the key texts,
// and the software SM2 check, against the published GM/T 0003.5 example on
// the recommended curve.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <array>
#include <cstring>
#include <string>

#include "MovraCryptoUnit.h"
#include "TestPki.h"
#include "UnitFixture.h"
#include "sdf/testing.h"

namespace {

using testpki::Bytes;
using testpki::FromHex;
using testpki::ToHex;

// GM/T 0003.5, signature example on sm2p256v1.
const std::string kD = "3945208F7B2144B13F36E38AC6D39F95889393692860B51A42FB81EF4DF7C5B8";
// The key and signature values are 64 hex digits, 32 bytes each, so kX + kY decodes to the 64-byte
// raw public key that the unit takes as x followed by y.
const std::string kX = "09F9DF311E5421A150DD7D161E4BC5C672179FAD1833FC076BB08FF356F35020";
const std::string kY = "CCEA490CE26775A52DC6EA718CC1AA600AED05FBF35E084A6632F6072DA9AD13";
const std::string kZ = "B2E14C5C79C6DF5B85F4FE7ED8DB7A262B9DA7E07CCB0EA9F4747B8CCDA8A4F3";
const std::string kE = "F0B43E94BA45ACCAACE692ED534382EB17E6AB5A19CE7B31F4486FDFC0D28640";
const std::string kK = "59276E27D506861A16680F3AD9C02DCCEF3CC1FA3CDBE4CE6D54B80DEAC1BC21";
const std::string kR = "F5A03B0648D2C4630EEAC513E1BB81A15944DA3827D5B74143AC7EACEEE720B3";
const std::string kS = "B1B6AA29DF212FD8763182BC0D421CA1BB9038FD1F7F42D4840B69C485BBC1AA";
const std::string kN = "FFFFFFFEFFFFFFFFFFFFFFFFFFFFFFFF7203DF6B21C6052B53BBF40939D54123";
const std::string kMessage = "message digest";
const std::string kUserId = "1234567812345678";

// Writes hex in the unit's key text style, with a colon between bytes but none at either end:
// "3945" becomes "39:45". A 32-byte value gives 64 digits and 31 colons, 95 characters.
std::string ColonHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    if (i != 0) out += ':';
    out += hex.substr(i, 2);
  }
  return out;
}

// Hashes with OpenSSL directly, without going through the unit, so a test can confirm its own
// input data independently of the code under test.
Bytes Sm3(const Bytes& data) {
  Bytes digest(32);
  unsigned int length = 0;
  EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sm3(), nullptr);
  return digest;
}

// Passes an empty key or id as a null pointer with length zero, which is how a caller asks for the
// plain digest. Result 33 is this call's success value, not zero. The checks are non-fatal, so
// after a failure the caller still gets 32 bytes and the comparison there fails as well.
Bytes CalSm3(const std::string& data, const Bytes& key, const std::string& id) {
  Bytes digest(32);
  unsigned int length = 0;
  EXPECT_EQ(MovraCryptoUnit_S_CalSM3(reinterpret_cast<const unsigned char*>(data.data()),
                                     static_cast<unsigned>(data.size()), key.empty() ? nullptr : key.data(),
                                     static_cast<unsigned>(key.size()),
                                     id.empty() ? nullptr : reinterpret_cast<const unsigned char*>(id.data()),
                                     static_cast<unsigned>(id.size()), digest.data(), &length),
            33);
  EXPECT_EQ(length, 32u);
  return digest;
}

// The expected text is the published SM3 value of "abc". It would differ if the unit put any
// prefix hash in front of the message.
TEST(Sm3Digest, PlainSm3OfAbcWithoutKeyOrUserId) {
  EXPECT_EQ(ToHex(CalSm3("abc", {}, "")), "66C7F0F462EEEDD9D1F2D46BDC10E4E24167C4875CF2F7A2297DA02B8F4BA8E0");
  // A key without a user id is still plain SM3: there is no default id.
  EXPECT_EQ(ToHex(CalSm3("abc", FromHex(kX + kY), "")), ToHex(CalSm3("abc", {}, "")));
}

// The first two bytes of the Z input are the length of the user id in bits: 16 bytes times 8 is
// 128, or 0080. The curve's a, b, base point and the public key follow the id.
TEST(Sm3Digest, ZAndEOfThePublishedExample) {
  // Z from the curve parameters as the standard writes them, then e from the unit.
  const Bytes za = FromHex(
      "0080" + ToHex(Bytes(kUserId.begin(), kUserId.end())) +
      "FFFFFFFEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF00000000FFFFFFFFFFFFFFFC"
      "28E9FA9E9D9F5E344D5A9E4BCF6509A7F39789F515AB8F92DDBCBD414D940E93"
      "32C4AE2C1F1981195F9904466A39C9948FE30BBFF2660BE1715A4589334C74C7"
      "BC3736A2F4F6779C59BDCEE36B692153D0A9877CC62A474002DF32E52139F0A0" + kX + kY);
  // Stops here if the test's own Z input is wrong, because the comparison of e would then say
  // nothing about the unit. The unit returns no Z of its own, only the final digest.
  ASSERT_EQ(ToHex(Sm3(za)), kZ);
  // e is SM3 over the 32 bytes of Z followed by the message, so this one value covers the handling
  // of the id, the curve parameters and the key together.
  EXPECT_EQ(ToHex(CalSm3(kMessage, FromHex(kX + kY), kUserId)), kE);
}

TEST(Sm3Digest, KeyTextGivesTheSameDigestAsRawBytes) {
  // The text has a fixed length: 2 for "x:", 95 for the coordinate, 3 for "-y:" and 95 again, 195
  // characters in all.
  const std::string keyText = "x:" + ColonHex(kX) + "-y:" + ColonHex(kY);
  Bytes digest(32);
  unsigned int length = 0;
  ASSERT_EQ(MovraCryptoUnit_SM3HashWithPreprocess(reinterpret_cast<const unsigned char*>(kMessage.data()),
                                                  static_cast<unsigned>(kMessage.size()),
                                                  reinterpret_cast<const unsigned char*>(keyText.c_str()),
                                                  static_cast<unsigned>(keyText.size()),
                                                  reinterpret_cast<const unsigned char*>(kUserId.data()), 16,
                                                  digest.data(), &length),
            33);
  EXPECT_EQ(ToHex(digest), kE);

  // A text that begins like a key but has no y part gives 16. It must not fall back to being read
  // as raw bytes, which would produce a digest over the wrong key.
  const std::string broken = "x:" + ColonHex(kX);
  EXPECT_EQ(MovraCryptoUnit_SM3HashWithPreprocess(reinterpret_cast<const unsigned char*>(kMessage.data()), 14,
                                                  reinterpret_cast<const unsigned char*>(broken.c_str()),
                                                  static_cast<unsigned>(broken.size()),
                                                  reinterpret_cast<const unsigned char*>(kUserId.data()), 16,
                                                  digest.data(), &length),
            16);
  // The same entry point also takes the 64 raw bytes. The first byte here is 09, so nothing at the
  // start resembles the "x:" of a key text.
  const Bytes raw = FromHex(kX + kY);
  EXPECT_EQ(MovraCryptoUnit_SM3HashWithPreprocess(reinterpret_cast<const unsigned char*>(kMessage.data()), 14,
                                                  raw.data(), 64, reinterpret_cast<const unsigned char*>(kUserId.data()),
                                                  16, digest.data(), &length),
            33);
  EXPECT_EQ(ToHex(digest), kE);
}

TEST(Sm3Digest, AOneByteKeyIsNeverReadAsAKeyText) {
  // The key's length is only tested for zero, so a one-byte key is taken as
  // raw bytes; its second byte, past the key, must not make it a key text.
  Bytes raw = FromHex(kX + kY);
  // Overwrites the first two bytes so that the buffer starts exactly like a key text. A unit that
  // looked at the second byte without regard to the length of 1 would choose the text form and
  // fail.
  raw[0] = 'x';
  raw[1] = ':';
  Bytes digest(32);
  unsigned int length = 0;
  EXPECT_EQ(MovraCryptoUnit_SM3HashWithPreprocess(reinterpret_cast<const unsigned char*>(kMessage.data()), 14,
                                                  raw.data(), 1, reinterpret_cast<const unsigned char*>(kUserId.data()),
                                                  16, digest.data(), &length),
            33);
  // The digest equals the one made with the full 64-byte key, so the raw form reads 64 bytes
  // whatever non-zero length is given. The caller's buffer must hold the whole key.
  EXPECT_EQ(digest, CalSm3(kMessage, raw, kUserId));
}

class CardSignature : public unittest::InitialisedUnit {};

// Signs the published digest on the card, then verifies the result through the public key text, so
// both text forms and both card operations are covered by known values.
TEST_F(CardSignature, ReproducesThePublishedSignatureWithItsNonce) {
  const Bytes k = FromHex(kK);
  // An SM2 signature depends on a random nonce, so r and s can match the published values only if
  // the nonce is fixed. It applies to the next signature and has to be set before the call.
  sdf::testing::SetNextSignNonce(k.data());
  const std::string privateText = "D:" + ColonHex(kD);
  Bytes e = FromHex(kE);
  ECCSignature signature{};
  // The first member is the kind of signature, where 0 is the one served here. The structure holds
  // only pointers to the key text, digest and output, so those must outlive the call.
  _Sign_Data_Info sign{0, privateText.c_str(), 0, e.data(), 32, &signature};
  ASSERT_EQ(MovraCryptoUnit_Sign_Data(&sign), 0);
  EXPECT_EQ(ToHex(Bytes(signature.r, signature.r + 32)), kR);
  EXPECT_EQ(ToHex(Bytes(signature.s, signature.s + 32)), kS);

  const std::string publicText = "x:" + ColonHex(kX) + "-y:" + ColonHex(kY);
  _Verify_Data_Info verify{0, publicText.c_str(), e.data(), 32, &signature};
  EXPECT_EQ(MovraCryptoUnit_Verify_Data(&verify), 0);
  // Flips the lowest bit of the last byte of s, AA becoming AB. The verify record points at this
  // same structure, so it sees the change without being rebuilt.
  signature.s[31] ^= 1;
  EXPECT_EQ(MovraCryptoUnit_Verify_Data(&verify), 10);

  // After one signature, one accepted check and one refused check no session may remain open, so
  // the refusing path has to close its session too.
  EXPECT_EQ(sdf::testing::OpenSessions(), 0);
  const std::vector<unsigned int> ids = sdf::testing::AlgorithmsAskedFor();
  // Three ids fit the three card operations above, one signature and two checks. The size is
  // asserted first because the next line indexes the list.
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids[0], 0x00020100u);
}

TEST_F(CardSignature, KeyTextsAreReadInEitherCaseWithOrWithoutColons) {
  std::string lower = kD;
  for (auto& c : lower) c = static_cast<char>(std::tolower(c));
  Bytes e = FromHex(kE);
  // The third text has a single colon after ten digits, that is after the fifth byte, which shows
  // that colons may be left out in some places and present in others.
  for (const std::string& text : {"D:" + lower, "D:" + ColonHex(kD), "D:" + kD.substr(0, 10) + ":" + kD.substr(10)}) {
    ECCSignature signature{};
    _Sign_Data_Info sign{0, text.c_str(), 0, e.data(), 32, &signature};
    // Only the result is compared. The nonce is not fixed in this test, so r and s have no
    // expected value.
    EXPECT_EQ(MovraCryptoUnit_Sign_Data(&sign), 0) << text;
  }
}

TEST_F(CardSignature, RefusesUnreadableKeysAndUnservedKinds) {
  Bytes e = FromHex(kE);
  ECCSignature signature{};
  // Fills the output with a recognisable byte, so the test can tell a signature that was left
  // alone from one that was written or cleared.
  std::memset(&signature, 0xEE, sizeof signature);
  const std::string key = "D:" + ColonHex(kD);

  // A kind the unit does not sign must not look signed.
  _Sign_Data_Info otherKind{1, key.c_str(), 0, e.data(), 32, &signature};
  EXPECT_EQ(MovraCryptoUnit_Sign_Data(&otherKind), 9);
  EXPECT_EQ(signature.r[0], 0xEE);

  // These texts fail for different reasons: 62 digits are only 31 bytes, 63 digits leave half a
  // byte, "G1" has the right length but a character that is not hex, and "D" lacks its colon.
  const struct {
    std::string text;
  } unreadable[] = {{"D:" + ColonHex(kD.substr(0, 62))}, {"D:" + kD.substr(0, 63)}, {"D:" + kD.substr(0, 62) + "G1"},
                    {"D"}};
  for (const auto& c : unreadable) {
    _Sign_Data_Info sign{0, c.text.c_str(), 0, e.data(), 32, &signature};
    // An unreadable private key gives 11, apart from the 9 for an unserved kind and the 10 for a
    // card failure, so a caller can tell bad input from a bad card.
    EXPECT_EQ(MovraCryptoUnit_Sign_Data(&sign), 11) << c.text;
  }

  const std::string noY = "x:" + ColonHex(kX);
  _Verify_Data_Info verifyNoY{0, noY.c_str(), e.data(), 32, &signature};
  // The public key has its own result, 12. It is returned before the signature matters, since the
  // signature passed here is not a valid one.
  EXPECT_EQ(MovraCryptoUnit_Verify_Data(&verifyNoY), 12);
  const std::string shortY = "x:" + ColonHex(kX) + "-y:" + ColonHex(kY.substr(0, 62));
  _Verify_Data_Info verifyShort{0, shortY.c_str(), e.data(), 32, &signature};
  EXPECT_EQ(MovraCryptoUnit_Verify_Data(&verifyShort), 12);
  const std::string good = "x:" + ColonHex(kX) + "-y:" + ColonHex(kY);
  _Verify_Data_Info verifyKind{1, good.c_str(), e.data(), 32, &signature};
  EXPECT_EQ(MovraCryptoUnit_Verify_Data(&verifyKind), 10);
}

// Makes two different card calls fail in turn and expects the same result 10 from both, so the
// card's own error value does not reach the caller.
TEST_F(CardSignature, CardFailuresBecomeTen) {
  sdf::testing::FailCall("SDF_OpenSession", 1, 0x01000006);
  Bytes e = FromHex(kE);
  ECCSignature signature{};
  const std::string key = "D:" + kD;
  _Sign_Data_Info sign{0, key.c_str(), 0, e.data(), 32, &signature};
  EXPECT_EQ(MovraCryptoUnit_Sign_Data(&sign), 10);
  // Signing needs an open session, so this failure comes after one was opened. The session count
  // below then shows that the error path closes it.
  sdf::testing::FailCall("SDF_ExternalSign_ECC", 1, 0x0100000D);
  EXPECT_EQ(MovraCryptoUnit_Sign_Data(&sign), 10);
  EXPECT_EQ(sdf::testing::OpenSessions(), 0);
}

// Only "not zero" is required, because zero means success for these operations. The exact failure
// value is left open.
TEST(UnservedOperations, DoNotReportSuccess) {
  EXPECT_NE(MovraCryptoUnit_S_CalSM2(), 0);
  EXPECT_NE(MovraCryptoUnit_Revoke_Noncontrol(), 0);
}

// The software check over a certificate holding the example key.
class SoftwareCheck : public ::testing::Test {
 protected:
  // Builds the key from the published scalar, so the certificate carries the key that kX and kY
  // describe and the published signature must verify against it. A failed assertion here keeps the
  // test body from running.
  void SetUp() override {
    key_ = testpki::Sm2KeyFromScalar(FromHex(kD));
    ASSERT_TRUE(key_);
    cert_ = testpki::Der(testpki::SelfSigned(key_.get(), "example").get());
    e_ = FromHex(kE);
    // The software check takes the signature as 64 bytes, r and then s, without any DER wrapping.
    signature_ = FromHex(kR + kS);
  }
  // No signature length is passed on, so the argument must hold 64 bytes. The digest length can be
  // changed separately to test a wrong one against an otherwise valid call.
  int Verify(const Bytes& signature, unsigned int digestLength = 32) {
    return MovraCryptoUnit_S_VerifySM2(e_.data(), digestLength, cert_.data(), static_cast<unsigned>(cert_.size()),
                                       signature.data());
  }
  testpki::Pkey key_;
  Bytes cert_, e_, signature_;
};

TEST_F(SoftwareCheck, AcceptsOnlyTheValidSignature) {
  EXPECT_EQ(Verify(signature_), 0);
  Bytes tampered = signature_;
  // Byte 5 lies in r, where D2 becomes 92. The value stays a plausible number, so it is the
  // signature equation that refuses it.
  tampered[5] ^= 0x40;
  EXPECT_EQ(Verify(tampered), 15);
  // Everything but the digest length is valid, so the 15 comes from the length of zero alone.
  EXPECT_EQ(Verify(signature_, 0), 15);
  // The certificate in its other forms carries the same key.
  const std::string pem = testpki::Pem(testpki::SelfSigned(key_.get(), "example").get());
  EXPECT_EQ(MovraCryptoUnit_S_VerifySM2(e_.data(), 32, reinterpret_cast<const unsigned char*>(pem.data()),
                                        static_cast<unsigned>(pem.size()), signature_.data()),
            0);
  const std::string base64 = testpki::Base64(cert_);
  EXPECT_EQ(MovraCryptoUnit_S_VerifySM2(e_.data(), 32, reinterpret_cast<const unsigned char*>(base64.data()),
                                        static_cast<unsigned>(base64.size()), signature_.data()),
            0);
  // With its last byte gone the certificate's outer DER length promises more than the buffer
  // holds, so it cannot be parsed.
  Bytes truncated(cert_.begin(), cert_.end() - 1);
  EXPECT_EQ(MovraCryptoUnit_S_VerifySM2(e_.data(), 32, truncated.data(), static_cast<unsigned>(truncated.size()),
                                        signature_.data()),
            15);
  // An RSA certificate parses without trouble but holds no SM2 key, which separates the check of
  // the key type from the check of the encoding.
  auto rsa = testpki::NewRsaKey();
  const Bytes rsaCert = testpki::Der(testpki::SelfSigned(rsa.get(), "rsa").get());
  EXPECT_EQ(MovraCryptoUnit_S_VerifySM2(e_.data(), 32, rsaCert.data(), static_cast<unsigned>(rsaCert.size()),
                                        signature_.data()),
            15);
  // Each 30 reads as a sequence tag or as the length 48. The outer sequence fits into 100 bytes,
  // but the one inside claims 48 bytes where only 46 are left.
  Bytes garbage(100, 0x30);
  EXPECT_EQ(MovraCryptoUnit_S_VerifySM2(e_.data(), 32, garbage.data(), 100, signature_.data()), 15);
}

// DER: tag, length, contents.
Bytes Tlv(std::uint8_t tag, const Bytes& contents) {
  Bytes out{tag};
  // Lengths below 128 fit in one byte. Longer contents get the marker 82 and two length bytes,
  // high byte first, so 300 becomes 82 01 2C and 65535 is the limit.
  if (contents.size() < 0x80) {
    out.push_back(static_cast<std::uint8_t>(contents.size()));
  } else {
    out.push_back(0x82);
    out.push_back(static_cast<std::uint8_t>(contents.size() >> 8));
    out.push_back(static_cast<std::uint8_t>(contents.size()));
  }
  out.insert(out.end(), contents.begin(), contents.end());
  return out;
}

// The parts are complete encodings that carry their own lengths, so they need no separators, but
// their order is the order of the fields in the structure.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST_F(SoftwareCheck, BytesLaidOutLikeACertificateButNotOneGiveNoKey) {
  // The example key in a structure shaped like a certificate whose names are
  // no names: OpenSSL refuses it, so the check must not take its key.
  unsigned char* spki = nullptr;
  // With a null pointer OpenSSL allocates the buffer itself and the caller must release it, which
  // is why the bytes are copied into a vector first.
  const int spkiLength = i2d_PUBKEY(key_.get(), &spki);
  ASSERT_GT(spkiLength, 0);
  const Bytes key(spki, spki + spkiLength);
  OPENSSL_free(spki);
  const Bytes algorithm = Tlv(0x30, Tlv(0x06, FromHex("2A811CCF55018375")));  // SM2 with SM3
  // A sequence holding the integer 5. It is well-formed DER, but a name must consist of sets of
  // attributes, so a walk over tags and lengths alone would not notice anything wrong.
  const Bytes notAName = Tlv(0x30, Tlv(0x02, {5}));
  const Bytes time = Tlv(0x17, Bytes{'2', '6', '0', '1', '0', '1', '0', '0', '0', '0', '0', '0', 'Z'});
  // The fields follow the order of a real certificate: version, serial number, algorithm, issuer,
  // validity, subject, key. With the rest in its usual shape, the two names are what makes it
  // invalid.
  const Bytes tbs = Tlv(0x30, Join({Tlv(0xA0, Tlv(0x02, {2})), Tlv(0x02, {1}), algorithm, notAName,
                                    Tlv(0x30, Join({time, time})), notAName, key}));
  // The signature is a bit string of nine zero bytes, the first of which is the count of unused
  // bits. Its value does not matter, as the structure is meant to be refused on parsing.
  const Bytes forged = Tlv(0x30, Join({tbs, algorithm, Tlv(0x03, Bytes(9, 0))}));
  // d2i_X509 moves the pointer it is given, so it works on a separate cursor.
  const unsigned char* cursor = forged.data();
  X509* parsed = d2i_X509(nullptr, &cursor, static_cast<long>(forged.size()));
  EXPECT_EQ(parsed, nullptr) << "OpenSSL was meant to refuse the forged certificate";
  X509_free(parsed);

  // The digest and signature are valid for the key inside these bytes. Had the unit taken that
  // key, the result would be 0, so 15 proves that it did not.
  EXPECT_EQ(MovraCryptoUnit_S_VerifySM2(e_.data(), 32, forged.data(), static_cast<unsigned>(forged.size()),
                                        signature_.data()),
            15);
  // The real certificate still gives its key, the first time and from the cache.
  EXPECT_EQ(Verify(signature_), 0);
  // The same call is repeated so that a key remembered from the first one is used as well; both
  // ways must give the same answer.
  EXPECT_EQ(Verify(signature_), 0);
}

// SM2 requires r and s to lie between 1 and n - 1, and r + s must not be a multiple of n. These
// cases sit on those limits.
TEST_F(SoftwareCheck, RejectsOutOfRangeValues) {
  const std::string zero(64, '0');
  const std::string one = std::string(63, '0') + "1";
  const std::string nMinusR = "0A5FC4F8B72D3B9CF1153AEC1E447E5E18BF0532F9F04DEA100F755C4AEE2070";  // r + s = n
  EXPECT_EQ(Verify(FromHex(zero + kS)), 15);  // r = 0
  EXPECT_EQ(Verify(FromHex(kR + kN)), 15);    // s = n
  EXPECT_EQ(Verify(FromHex(kR + zero)), 15);  // s = 0
  // Both values are within range on their own. Their sum is n, so the value t = r + s mod n is
  // zero, and only a test of t itself can refuse the pair by rule.
  EXPECT_EQ(Verify(FromHex(kR + nMinusR)), 15);
  // Here r, s and their sum 2 are all permitted values, so this pair has to fail in the curve
  // calculation.
  EXPECT_EQ(Verify(FromHex(one + one)), 15);
}

}  // namespace
