// Signing, the time-stamp check and the server time.
#include "TellwireFixture.h"

namespace {

// Covers operations whose reply holds two result codes, an outer one and another inside data. Each
// test starts from old values, scripts a reply, and checks both the return value and which fields
// changed. For signing, an outer failure wins and otherwise the inner code is returned; the server
// time returns the outer code and uses the inner one only to decide whether the time is copied.
_Sign_Message_Info SignedBefore() {
  _Sign_Message_Info info;
  info.timestamp = "old-ts";
  info.r = "old-r";
  info.s = "old-s";
  info.timestampverify = "old-v";
  return info;
}

// Checks the same four fields that SignedBefore fills, so a field added to one belongs in the
// other.
void ExpectUntouched(const _Sign_Message_Info& info) {
  EXPECT_EQ(info.timestamp, "old-ts");
  EXPECT_EQ(info.r, "old-r");
  EXPECT_EQ(info.s, "old-s");
  EXPECT_EQ(info.timestampverify, "old-v");
}

TEST_F(TellwireTest, SigningFillsTimestampAndSignatureOnlyWhenDataSaysZero) {
  Reply(R"({"code":10000,"data":{"code":0,"timestamp":"TS","r":"AA","s":"BB"}})");
  _Sign_Message_Info info = SignedBefore();
  EXPECT_EQ(Http_SealSignMessage("u", "t", info), 0);
  EXPECT_EQ(info.timestamp, "TS");
  EXPECT_EQ(info.r, "AA");
  EXPECT_EQ(info.s, "BB");
  // Signing does not own this field; it is the answer of Http_SealTimeVerify.
  EXPECT_EQ(info.timestampverify, "old-v");
}

TEST_F(TellwireTest, SigningFailuresLeaveTheRecordAlone) {
  // The first two rows fix the precedence: outer 10000 with inner 3 gives 3, while outer 20001
  // with inner 0 gives 20001. An empty s counts as missing, just like an absent one.
  const std::pair<const char*, int> cases[] = {
      {R"({"code":10000,"data":{"code":3,"r":"AA","s":"BB"}})", 3},
      {R"({"code":20001,"data":{"code":0,"r":"AA","s":"BB"}})", 20001},
      {R"({"code":51003,"msg":"logged in elsewhere"})", 51003},
      // Without both halves of the signature nothing was signed.
      {R"({"code":10000,"data":{"code":0,"timestamp":"TS"}})", -1},
      {R"({"code":10000,"data":{"code":0,"r":"AA","s":""}})", -1},
      {R"({"code":10000})", -1},
      {R"({"code":10000,"data":{"r":"AA","s":"BB"}})", -1},  // no result code inside
      {R"({"code":10000,"data":[1]})", -1},
  };
  for (const auto& [reply, expected] : cases) {
    SCOPED_TRACE(reply);
    Reply(reply);
    _Sign_Message_Info info = SignedBefore();
    EXPECT_EQ(Http_SealSignMessage("u", "t", info), expected);
    ExpectUntouched(info);
  }
}

TEST_F(TellwireTest, TimeStampCheckReadsItsAnswerOnlyOnSuccess) {
  Reply(R"({"code":10000,"data":{"code":0}})");
  _Sign_Message_Info info = SignedBefore();
  EXPECT_EQ(Http_SealTimeVerify("u", "t", info), 0);
  // A successful check without the member empties the field, so the old text cannot pass for a new
  // answer.
  EXPECT_EQ(info.timestampverify, "");

  Reply(R"({"code":10000,"data":{"code":0,"timestampverify":"valid"}})");
  EXPECT_EQ(Http_SealTimeVerify("u", "t", info), 0);
  EXPECT_EQ(info.timestampverify, "valid");

  Reply(R"({"code":10000,"data":{"code":4,"timestampverify":"no"}})");
  EXPECT_EQ(Http_SealTimeVerify("u", "t", info), 4);
  // The inner code 4 blocks the copy, so "valid" from the previous call remains. A caller must
  // look at the return value before the field.
  EXPECT_EQ(info.timestampverify, "valid");
  EXPECT_EQ(info.r, "old-r");
}

TEST_F(TellwireTest, ServerTimeAnswers10000AndCopiesOnlyAGoodTime) {
  std::string time = "before";
  Reply(R"({"code":10000,"data":{"code":1,"now":"bad"}})");
  // The inner failure 1 does not show in the result. The unchanged string is the only sign that no
  // time arrived.
  EXPECT_EQ(Http_GetSealTime("u", "t", time), 10000);
  EXPECT_EQ(time, "before");

  // The reverse case: the inner code is good, but the outer failure keeps the time from being
  // copied.
  Reply(R"({"code":20001,"data":{"code":0,"now":"bad"}})");
  EXPECT_EQ(Http_GetSealTime("u", "t", time), 20001);
  EXPECT_EQ(time, "before");

  Reply(R"({"code":10000,"data":{"code":0,"now":"2026-12-17 03:30:00"}})");
  EXPECT_EQ(Http_GetSealTime("u", "t", time), 10000);
  EXPECT_EQ(time, "2026-12-17 03:30:00");

  Reply("{}");
  EXPECT_EQ(Http_GetSealTime("u", "t", time), -1);
}

}  // namespace
