// Begin and end lines carry the body and the reply, never a secret.
#include "TellwireFixture.h"

namespace {

// Makes calls with recognisable secrets in the request or the reply and then searches the log text
// for them. A begin line shows the request body and an end line the reply, with passwords, codes
// and tokens replaced by "******". Accounts and phone numbers stay readable, and what is sent or
// handed to the caller is not masked.
TEST_F(TellwireTest, LoginLogsTheAccountButNeitherPasswordNorToken) {
  Reply(R"({"code":10000,"token":"SECRET-TOKEN","data":{"userName":"A","token":"INNER-TOKEN"}})");
  _System_Login_Info login;
  login.userAccount = "alice";
  login.userPassword = "SECRET-PASSWORD";
  ASSERT_EQ(Http_RudeZedin("u", login), 0);
  EXPECT_EQ(Body().find("SECRET-PASSWORD") != std::string::npos, true);  // sent as it is

  const std::string log = LogText();
  EXPECT_NE(log.find("RudeZedin begin {\"clientType\":\"\",\"userAccount\":\"alice\",\"userPassword\":\"******\","
                     "\"userType\":0}\n"),
            std::string::npos);
  EXPECT_NE(log.find("RudeZedin end {\"code\":10000,\"token\":\"******\""), std::string::npos);
  // This one search covers both the password and the top-level token, as both values start with
  // "SECRET".
  EXPECT_EQ(log.find("SECRET"), std::string::npos);
  EXPECT_EQ(log.find("INNER-TOKEN"), std::string::npos);
}

TEST_F(TellwireTest, OneTimeCodesAndPasswordsAreMaskedInEveryBeginLine) {
  Reply(R"({"code":10000})");
  _send_ByPhone_Info sms;
  // The secrets differ from each other, so a failure names the value that leaked. The results of
  // the calls are ignored because only the log matters here.
  sms.code = "SMS-CODE-1";
  sms.toPhone = "13800000000";
  Http_Send_SMS("u", "t", sms);
  _User_Change_Info change;
  change.newUserPassword = "NEW-PW-2";
  change.userPassword = "OLD-PW-3";
  change.verifyCode = "VCODE-4";
  Http_Change_Pass("u", "t", change);
  Http_findPassWord("u", "t", change);
  std::string message;
  Http_verifyAuthenPhone("u", "t", "VCODE-5", message);
  Http_motifyPhone("u", "t", "13900000000", "VCODE-6", message);
  Http_smsSignVerifyNo("u", "t", "SECURITY-7", message);

  const std::string log = LogText();
  for (const char* secret : {"SMS-CODE-1", "NEW-PW-2", "OLD-PW-3", "VCODE-4", "VCODE-5", "VCODE-6", "SECURITY-7"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
  EXPECT_NE(log.find("Http_Send_SMS begin {\"appId\":\"\",\"attachJson\":\"\",\"code\":\"******\",\"toPhone\":\"13800000000\""),
            std::string::npos);
  EXPECT_NE(log.find("Http_motifyPhone begin {\"verifyCode\":\"******\",\"verifyPhone\":\"13900000000\"}\n"),
            std::string::npos);
  EXPECT_NE(log.find("Http_Send_SMS end {\"code\":10000}"), std::string::npos);
}

TEST_F(TellwireTest, EmptyBodiesLogNoBeginLine) {
  // The data is an object, which the seal list does not accept as a list, yet its end line is
  // still expected.
  Reply(R"({"code":10000,"data":{"code":0,"now":"2026-01-02 03:04:05"}})");
  std::string time;
  Http_GetSealTime("u", "t", time);
  std::vector<_MV_SEAL_INFO> seals;
  std::string message;
  Http_CloudSealList("u", "t", seals, message);
  const std::string log = LogText();
  EXPECT_EQ(log.find("begin"), std::string::npos);
  EXPECT_NE(log.find("Http_GetSealTime end {\"code\":10000"), std::string::npos);
  EXPECT_NE(log.find("Http_CloudSealList end "), std::string::npos);
}

TEST_F(TellwireTest, ASecretCutOffInALongReplyIsStillMasked) {
  // The text before the pad takes 21 bytes and 11 more follow it, so the token's value starts at
  // offset 4102 of a 4120-byte reply.
  const std::string reply = "{\"code\":10000,\"pad\":\"" + std::string(4070, 'x') + "\",\"token\":\"ABCDEFGHIJKLMNOP\"}";
  Reply(reply);
  _System_Login_Info login;
  ASSERT_EQ(Http_RudeZedin("u", login), 0);
  EXPECT_EQ(login.token, "ABCDEFGHIJKLMNOP");
  // Only the first letters are searched for, so even a piece of the token in the log fails the
  // test.
  EXPECT_EQ(LogText().find("ABCDEF"), std::string::npos);
}

}  // namespace
