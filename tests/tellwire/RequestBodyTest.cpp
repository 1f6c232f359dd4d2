// The bytes of every request body: members by name, nesting, escapes, the
// line feed, and the texts converted to UTF-8 before they are written.
#include <httpclient/MovraHttpClient.h>

#include <functional>

#include "TellwireFixture.h"

namespace {

// Runs the operations against a recording client and compares the exact bytes of each body, and
// also the URL, token, mode and clean-up of the posts. Each case of the table pairs a call with
// its expected body; the call's own result is not checked, since the prepared reply has no data.
// Further tests cover escaping, the conversion from GBK to UTF-8 and a client that is not ready,
// where no post may be made at all.
struct BodyCase {
  const char* name;
  std::function<int()> call;
  std::string expected;
};

// Members are expected sorted by name, whatever the order of the struct's fields, and a body that
// is not empty ends with a line feed.
TEST_F(TellwireTest, EveryOperationSendsItsMembersInByteOrder) {
  Reply(R"({"code":10000})");
  _System_Login_Info login;
  login.userAccount = "alice";
  login.userPassword = "pw";
  login.clientType = "office";
  login.userType = 2;
  _Sign_Message_Info sign;
  sign.algo_type = 1;
  sign.hash = "H";
  sign.sn = "SN";
  sign.ou_ext = -3;
  // The two texts differ because the operations use them differently: signing sends md5 under the
  // name "timestamp", while the time stamp check sends both, nested in an object of that name.
  sign.timestamp = "TS";
  sign.md5 = "M";
  _send_ByPhone_Info sms;
  sms.appId = "A";
  sms.attachJson = "{}";
  sms.code = "C";
  sms.toPhone = "138";
  sms.useWhere = "W";
  sms.userAccount = "U";
  sms.userType = 1;
  _User_Change_Info change;
  change.authenPhone = "P";
  // The new and the old password differ so that the reset case can show which one travels: it
  // sends "O", the userPassword, under the name newUserPassword.
  change.newUserPassword = "N";
  change.userAccount = "U";
  change.userPassword = "O";
  change.userType = 5;
  change.verifyCode = "V";
  _Cert_Info cert;
  cert.id = "c1";
  std::string out;
  std::string time;
  std::vector<_MV_SEAL_INFO> seals;

  // The lambdas hold references to the records above, so all cases share them, and out and seals
  // may be written by several calls. An empty expected text still means a post, only without a
  // body, which is not the same as the "null" line of the sms sign check.
  const std::vector<BodyCase> cases = {
      {"login", [&] { return Http_RudeZedin("u", login); },
       "{\"clientType\":\"office\",\"userAccount\":\"alice\",\"userPassword\":\"pw\",\"userType\":2}\n"},
      {"sign", [&] { return Http_SealSignMessage("u", "t", sign); },
       "{\"signdata\":{\"algo_type\":1,\"hash\":\"H\",\"ou_ext\":-3,\"sn\":\"SN\"},\"timestamp\":\"M\"}\n"},
      {"time stamp check", [&] { return Http_SealTimeVerify("u", "t", sign); },
       "{\"timestamp\":{\"md5\":\"M\",\"timestamp\":\"TS\"}}\n"},
      {"server time", [&] { return Http_GetSealTime("u", "t", time); }, ""},
      {"seal list", [&] { return Http_CloudSealList("u", "t", seals, out); }, ""},
      {"sms", [&] { return Http_Send_SMS("u", "t", sms); },
       "{\"appId\":\"A\",\"attachJson\":\"{}\",\"code\":\"C\",\"toPhone\":\"138\",\"useWhere\":\"W\","
       "\"userAccount\":\"U\",\"userType\":1}\n"},
      {"new sms sends three members", [&] { return Http_Send_NewSMS("u", "t", sms); },
       "{\"appId\":\"A\",\"toPhone\":\"138\",\"useWhere\":\"W\"}\n"},
      {"password change", [&] { return Http_Change_Pass("u", "t", change); },
       "{\"newUserPassword\":\"N\",\"userAccount\":\"U\",\"userPassword\":\"O\",\"userType\":5,\"verifyCode\":\"V\"}\n"},
      {"password reset sends userPassword as the new one", [&] { return Http_findPassWord("u", "t", change); },
       "{\"authenPhone\":\"P\",\"newUserPassword\":\"O\",\"userAccount\":\"U\",\"userType\":5,\"verifyCode\":\"V\"}\n"},
      {"phone check", [&] { return Http_verifyAuthenPhone("u", "t", "123", out); }, "{\"verifyCode\":\"123\"}\n"},
      {"phone change", [&] { return Http_motifyPhone("u", "t", "139", "456", out); },
       "{\"verifyCode\":\"456\",\"verifyPhone\":\"139\"}\n"},
      {"sms sign check sends null whatever its texts", [&] { return Http_smsSignVer("u", "t", "x", "y", out); },
       "null\n"},
      {"security code", [&] { return Http_smsSignVerifyNo("u", "t", "777", out); }, "{\"securityCode\":\"777\"}\n"},
      {"cert info", [&] { return Http_getCertInfo("u", "t", cert); }, "{\"id\":\"c1\"}\n"},
      {"cert url", [&] { return Http_CertUp("u", "t", "c2", out); }, "{\"id\":\"c2\"}\n"},
  };
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int posts = PostCount();
    c.call();
    // Without a new post, Body() would still show the previous case's request, so the case must
    // stop here.
    ASSERT_EQ(PostCount(), posts + 1);
    EXPECT_EQ(Body(), c.expected);
    EXPECT_EQ(LastPost().mode, kHttpModeJson);
    EXPECT_EQ(LastPost().option, 2);
  }
}

TEST_F(TellwireTest, UrlAndTokenGoToTheClientUnchangedAndEachPostIsCleanedUp) {
  Reply(R"({"code":10000})");
  std::string message;
  // The URL already holds "&" and "%20", so escaping it a second time would show up in the
  // comparison.
  Http_verifyAuthenPhone("https://seal.example/api/phone?x=1&y=%20", "tok-123", "1", message);
  EXPECT_EQ(LastPost().url, "https://seal.example/api/phone?x=1&y=%20");
  EXPECT_EQ(LastPost().token, "tok-123");
  EXPECT_EQ(CleanupCount(), 1);

  _System_Login_Info login;
  Http_RudeZedin("https://seal.example/login", login);
  EXPECT_EQ(LastPost().token, "");  // the login carries no token
  EXPECT_EQ(CleanupCount(), 2);
}

TEST_F(TellwireTest, ControlBytesQuotesAndBackslashesAreEscaped) {
  Reply(R"({"code":10000})");
  _Cert_Info cert;
  cert.id = std::string("q\"b\\s/\b\f\n\r\t\x01\x1F\x7F", 14);
  Http_getCertInfo("u", "t", cert);
  EXPECT_EQ(Body(), "{\"id\":\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\\u0001\\u001F\x7F\"}\n");
}

TEST_F(TellwireTest, GbkTextTravelsAsUtf8AndATrailBackslashIsNotEscaped) {
  Reply(R"({"code":10000})");
  _Cert_Info cert;
  // Only the single backslash at the end may be doubled. Escaping the GBK bytes before converting
  // them would also double a 0x5C that is the second half of a character.
  cert.id = std::string(text::kSealGbk) + std::string(text::kTrail5CGbk) + "\\";
  Http_getCertInfo("u", "t", cert);
  EXPECT_EQ(Body(), "{\"id\":\"" + std::string(text::kSealUtf8) + std::string(text::kTrail5CUtf8) + "\\\\\"}\n");
}

TEST_F(TellwireTest, NotReadyClientMeansNothingSentNothingLoggedNothingWritten) {
  // Makes http_global_init report that the client is not ready, which the operation has to answer
  // with -1 before it posts.
  httpclient::testing::FailCall("http_global_init", 1, kHttpNotReady, true);
  // If this reply were read, the call would answer 20001 and set the message to "no", so -1 and an
  // empty message show that it was not.
  Reply(R"({"code":20001,"msg":"no"})");
  _System_Login_Info login;
  login.userAccount = "nobody-logged-this";
  EXPECT_EQ(Http_RudeZedin("u", login), -1);
  EXPECT_EQ(PostCount(), 0);
  EXPECT_TRUE(login.msg.empty());
  EXPECT_EQ(LogText().find("nobody-logged-this"), std::string::npos);
  EXPECT_EQ(LogText().find("RudeZedin"), std::string::npos);
}

}  // namespace
