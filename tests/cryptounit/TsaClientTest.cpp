// The time-stamp client against the scripted HTTP library.
#include <gtest/gtest.h>

#include <string>

#include "MovraCryptoUnit.h"
#include "UnitFixture.h"
#include "httpclient/testing.h"

namespace http = httpclient::testing;

namespace {

// The inherited set-up resets both scripted libraries and runs Init with the default configuration
// before each test, and tear-down calls Clean, so calls recorded by one test don't reach the next.
class TsaClient : public unittest::InitialisedUnit {};

TEST_F(TsaClient, CreateEncodesTheReplyAndLeavesTwoSpareZeros) {
  // The length 3 is passed explicitly because the reply holds a zero byte, at which a plain C
  // string would end.
  http::QueueReply(http::kAnyUrl, 8, std::string("\xFB\xEF\x00", 3));  // Base64 "++8A"
  _TSA_Create_Info info{"ab+c&d=", "SM3", nullptr};
  ASSERT_EQ(MovraCryptoUnit_TSA_Create(&info), 0);
  EXPECT_STREQ(info.token, "%2B%2B8A");
  // Two '+' of three characters each plus "8A" make eight, so index 8 holds the terminator and 9
  // and 10 are the spare zeros.
  EXPECT_EQ(info.token[9], '\0');
  EXPECT_EQ(info.token[10], '\0');
  // 13 is 3 * 4 + 1: four Base64 characters, each escaped to three at worst, and a terminator.
  // back() picks the last encoding call, the one for the token.
  EXPECT_EQ(http::CallsOf("http_url_encode").back().capacity, 13);

  const auto posts = http::CallsOf("http_post");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].url, "http://tsa.example/createTS");
  EXPECT_EQ(posts[0].mode, 1);
  EXPECT_EQ(posts[0].body, "digest=ab%2Bc%26d%3D&algo=SM3");
  MovraCryptoUnit_free_mem(info.token);
}

TEST_F(TsaClient, CreateFailures) {
  _TSA_Create_Info empty{"", "SM3", nullptr};
  EXPECT_EQ(MovraCryptoUnit_TSA_Create(&empty), 16);
  _TSA_Create_Info null{nullptr, "SM3", nullptr};
  EXPECT_EQ(MovraCryptoUnit_TSA_Create(&null), 16);
  // Empty and null digests are refused before anything is sent.
  EXPECT_TRUE(http::CallsOf("http_post").empty());

  _TSA_Create_Info info{"d", "SM3", nullptr};
  // A result other than 8 fails even though reply text came with it; the next case has result 8
  // but no text and fails as well.
  http::QueueReply(http::kAnyUrl, 7, "refused");
  EXPECT_EQ(MovraCryptoUnit_TSA_Create(&info), 16);
  http::QueueReply(http::kAnyUrl, 8, "");
  EXPECT_EQ(MovraCryptoUnit_TSA_Create(&info), 16);
  EXPECT_EQ(info.token, nullptr);
}

// Without the fixture, reset, Init and Clean are done here by hand, since the address with its
// trailing slash must be in the configuration before Init reads it.
TEST(TsaAddress, PageIsJoinedAsItStands) {
  http::Reset();
  http::SetOffline(true);
  unittest::ConfigValues values;
  values.tsaUrl = "http://tsa.example/";
  ASSERT_EQ(MovraCryptoUnit_Init(unittest::WriteConfig(values).c_str()), 0);
  http::QueueReply(http::kAnyUrl, 8, "abc");
  _TSA_Create_Info info{"d", "SM3", nullptr};
  ASSERT_EQ(MovraCryptoUnit_TSA_Create(&info), 0);
  EXPECT_EQ(http::CallsOf("http_post")[0].url, "http://tsa.example//createTS");
  MovraCryptoUnit_free_mem(info.token);
  MovraCryptoUnit_Clean();
}

TEST_F(TsaClient, VerifyReadsTheSixElements) {
  http::QueueReply(http::kAnyUrl, 8,
                       "<tsa><serial>1F</serial><nonce>N1</nonce><imprint>AB</imprint><algo>SM3</algo>"
                       "<timestamp>20261217</timestamp><signer>CN=TSA</signer></tsa>");
  _TSA_Verify_Info info{};
  info.tsr = "%2B%2B8A";
  info.digest = "d&x";
  info.algo = "SM3";
  // The zeroed struct above leaves the output pointers null; on success the unit fills them with
  // strings the caller must free.
  ASSERT_EQ(MovraCryptoUnit_TSA_Verify(&info), 0);
  EXPECT_STREQ(info.serial, "1F");
  EXPECT_STREQ(info.nonce, "N1");
  EXPECT_STREQ(info.imprint, "AB");
  EXPECT_STREQ(info.out_algo, "SM3");
  EXPECT_STREQ(info.timestamp, "20261217");
  EXPECT_STREQ(info.signer, "CN=TSA");
  // The reply has no status element, so this text is the unit's own.
  EXPECT_STREQ(info.status, "its ok!");
  // The token goes on as it came (already encoded); the other values are encoded.
  EXPECT_EQ(http::CallsOf("http_post")[0].body, "digest=d%26x&algo=SM3&tsr=%2B%2B8A");
  EXPECT_EQ(http::CallsOf("http_post")[0].url, "http://tsa.example/verifyTS");
  unittest::FreeAll(info.serial, info.nonce, info.imprint, info.out_algo, info.timestamp, info.signer, info.status);
}

TEST_F(TsaClient, VerifyFailuresWriteNothing) {
  const std::string replies[] = {"not xml at all <", "<tsa><serial>1</serial></tsa>", "",
                                 unittest::kXmlCutInsideACharacter};
  for (const std::string& reply : replies) {
    http::QueueReply(http::kAnyUrl, 8, reply);
    // A fresh zeroed struct per reply makes the null checks below prove that this call wrote
    // nothing.
    _TSA_Verify_Info info{};
    info.tsr = "T";
    info.digest = "d";
    info.algo = "SM3";
    EXPECT_EQ(MovraCryptoUnit_TSA_Verify(&info), 16) << reply;
    EXPECT_EQ(info.serial, nullptr);
    EXPECT_EQ(info.status, nullptr);
  }
  _TSA_Verify_Info missing{};
  missing.digest = "d";
  missing.algo = "SM3";
  EXPECT_EQ(MovraCryptoUnit_TSA_Verify(&missing), 16);
  // One post for each of the four bad replies; the call with a null token stopped before posting.
  EXPECT_EQ(http::CallsOf("http_post").size(), 4u);
}

TEST_F(TsaClient, RawBase64TokenCannotBreakTheForm) {
  // Empty elements count as present: the call succeeds and gives empty strings, not null, which
  // still have to be freed.
  http::QueueReply(http::kAnyUrl, 8, "<r><serial/><nonce/><imprint/><algo/><timestamp/><signer/></r>");
  _TSA_Verify_Info info{};
  info.tsr = "ab+/c=&act=x";
  info.digest = "d";
  info.algo = "SM3";
  ASSERT_EQ(MovraCryptoUnit_TSA_Verify(&info), 0);
  // This token isn't encoded yet, so it is escaped here, unlike one that already holds %2B. Left
  // raw, "&act=x" would reach the server as a field of its own.
  EXPECT_EQ(http::CallsOf("http_post")[0].body, "digest=d&algo=SM3&tsr=ab%2B%2Fc%3D%26act%3Dx");
  EXPECT_STREQ(info.serial, "");
  unittest::FreeAll(info.serial, info.nonce, info.imprint, info.out_algo, info.timestamp, info.signer, info.status);
}

}  // namespace
