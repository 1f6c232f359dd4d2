// The result of an operation from the reply's shape and "code".
#include "TellwireFixture.h"

namespace {

// Pins down how a server reply becomes an operation's return value, and which of the caller's
// fields that reply may change. Each test scripts an answer with the fixture's Reply or NoReply,
// which stays in force for later posts, then calls exported operations and compares results. A
// code of 10000 comes back as 0, the other integer codes tried here come back as they are, and a
// reply that cannot be read as expected gives -1. Outputs start with marker texts, so that an
// unwanted write shows up.
struct ResultCase {
  const char* reply;  // null: no reply at all
  int expected;
};

TEST_F(TellwireTest, OnlyAJsonObjectWithAnIntegerCodeCounts) {
  const ResultCase cases[] = {
      {nullptr, -1},
      {"", -1},
      {"not json", -1},
      {"[1,2]", -1},
      {"42", -1},
      {"\"text\"", -1},
      {"{}", -1},                        // no code is not success
      {R"({"code":"10000"})", -1},       // a text is not an integer code
      {R"({"code":10000.5})", -1},
      {R"({"code":null})", -1},
      {R"({"code":99999999999})", -1},  // does not fit 32 bits
      {R"({"code":10000})", 0},
      {"/* server */ {\"code\":10000} // done", 0},
      {R"({"code":20001,"msg":"bad"})", 20001},
      {R"({"code":0})", 0},  // the server's own code, handed back
      {R"({"code":-5})", -5},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.reply != nullptr ? c.reply : "(no reply)");
    if (c.reply == nullptr) NoReply();
    else Reply(c.reply);
    std::string message = "before";
    EXPECT_EQ(Http_verifyAuthenPhone("u", "t", "1", message), c.expected);
    // Only -1 promises an untouched message: the row with 20001 carries a msg that may be copied
    // out.
    if (c.expected == -1) {
      EXPECT_EQ(message, "before");
    }
  }
}

TEST_F(TellwireTest, FailureMessagesComeFromMsgOrFromMessageForSms) {
  // Both members are present with different texts, so the comparison shows which one each
  // operation reads.
  Reply(R"({"code":30001,"msg":"from msg","message":"from message"})");
  _send_ByPhone_Info sms;
  EXPECT_EQ(Http_Send_SMS("u", "t", sms), 30001);
  EXPECT_EQ(sms.message, "from message");
  // Emptied so that the second operation cannot pass on the text the first one left.
  sms.message.clear();
  EXPECT_EQ(Http_Send_NewSMS("u", "t", sms), 30001);
  EXPECT_EQ(sms.message, "from message");

  _User_Change_Info change;
  EXPECT_EQ(Http_Change_Pass("u", "t", change), 30001);
  EXPECT_EQ(change.msg, "from msg");
  std::string message;
  EXPECT_EQ(Http_smsSignVer("u", "t", "", "", message), 30001);
  EXPECT_EQ(message, "from msg");
}

TEST_F(TellwireTest, SuccessReadsNoMessage) {
  Reply(R"({"code":10000,"msg":"ok","message":"ok"})");
  _send_ByPhone_Info sms;
  sms.message = "kept";
  EXPECT_EQ(Http_Send_SMS("u", "t", sms), 0);
  EXPECT_EQ(sms.message, "kept");
}

TEST_F(TellwireTest, AMemberOfAnUnexpectedTypeFailsWithoutTouchingTheRecord) {
  // Here authenStatus is a text where a number is wanted. The token and userName are well formed,
  // yet neither may be copied: a login record is filled completely or not at all.
  Reply(R"({"code":10000,"token":"T","data":{"userName":"bob","authenStatus":"yes"}})");
  _System_Login_Info login;
  login.userName = "before";
  EXPECT_EQ(Http_RudeZedin("u", login), -1);
  EXPECT_EQ(login.userName, "before");
  EXPECT_TRUE(login.token.empty());

  // The msg is an object, so even the server's own 20001 is lost and the result is -1.
  Reply(R"({"code":20001,"msg":{"nested":1}})");
  std::string message = "before";
  EXPECT_EQ(Http_verifyAuthenPhone("u", "t", "1", message), -1);
  EXPECT_EQ(message, "before");
}

TEST_F(TellwireTest, UnofferedEntriesDoNotClaimSuccess) {
  _System_Login_Info login;
  login.token = "kept";
  EXPECT_EQ(Http_SealSignVerfiy("x", login), -1);
  EXPECT_EQ(Http_GetCertificateUnitRevoke("x", login), -1);
  EXPECT_EQ(login.token, "kept");
  // The -1 is decided locally: neither call sent a post.
  EXPECT_EQ(PostCount(), 0);
  EXPECT_EQ(Http_QRCode("a", "b"), 0);
}

}  // namespace
