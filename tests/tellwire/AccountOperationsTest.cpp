// The login fills the account record; texts come back in GBK.
#include "TellwireFixture.h"

namespace {

// Runs login and phone check calls against replies prepared with Reply, and compares the caller's
// record or message afterwards. A reply code of 10000 is answered as 0 and fills the record from
// "data" and the top-level token, while another code is returned as it is and changes only the
// message. Fields are given old values before the call, so the tests can tell a field left alone
// from one overwritten.
TEST_F(TellwireTest, LoginFillsTheRecordFromDataAndTheTopLevelToken) {
  // The userName literal is split after \x80 because "b" is a hex digit and would otherwise be
  // read as part of the escape.
  Reply("{\"code\":10000,\"msg\":\"ok\",\"token\":\"tk\",\"data\":{\"id\":\"7\",\"creditCode\":\"91X\","
        "\"authenName\":\"" + std::string(text::kSealUtf8) + "\",\"authenCardId\":\"110\",\"authenEmail\":\"a@b\","
        "\"authenPhone\":\"138\",\"authenStatus\":2,\"registerDate\":\"2020\",\"authenDate\":\"2021\","
        "\"userName\":\"\xF0\x9F\x98\x80" "bob\"}}");
  _System_Login_Info login;
  login.userAccount = "alice";
  login.userPassword = "pw";
  login.clientType = "office";
  login.userType = 3;
  // The reply carries "msg":"ok", so the old text surviving shows that a successful login does not
  // copy the message.
  login.msg = "old message";
  ASSERT_EQ(Http_RudeZedin("u", login), 0);
  EXPECT_EQ(login.token, "tk");
  EXPECT_EQ(login.id, "7");
  EXPECT_EQ(login.creditCode, "91X");
  EXPECT_EQ(login.authenName, text::kSealGbk);
  EXPECT_EQ(login.authenCardId, "110");
  EXPECT_EQ(login.authenEmail, "a@b");
  EXPECT_EQ(login.authenPhone, "138");
  EXPECT_EQ(login.authenStatus, 2);
  EXPECT_EQ(login.registerDate, "2020");
  EXPECT_EQ(login.authenDate, "2021");
  EXPECT_EQ(login.userName, "?bob");  // a character GBK lacks becomes "?"
  // What was sent, and the message, stay.
  EXPECT_EQ(login.userAccount, "alice");
  EXPECT_EQ(login.userPassword, "pw");
  EXPECT_EQ(login.clientType, "office");
  EXPECT_EQ(login.userType, 3);
  EXPECT_EQ(login.msg, "old message");
}

// The token inside "data" must not stand in for the missing top-level one: "old" is replaced by an
// empty text, not by "inner". A null status likewise replaces the 9 with 0.
TEST_F(TellwireTest, LoginTakesNoTokenFromDataAndReadsAbsentStatusAsZero) {
  Reply(R"({"code":10000,"data":{"token":"inner","authenStatus":null}})");
  _System_Login_Info login;
  login.token = "old";
  login.authenStatus = 9;
  ASSERT_EQ(Http_RudeZedin("u", login), 0);
  EXPECT_EQ(login.token, "");
  EXPECT_EQ(login.authenStatus, 0);
}

TEST_F(TellwireTest, FailedLoginSetsOnlyTheMessage) {
  // The failing reply carries a token and a user name on purpose, to show that neither reaches the
  // record.
  Reply("{\"code\":20001,\"msg\":\"" + std::string(text::kSealUtf8) + "\",\"token\":\"x\",\"data\":{\"userName\":\"y\"}}");
  _System_Login_Info login;
  login.token = "kept-token";
  login.userName = "kept-name";
  EXPECT_EQ(Http_RudeZedin("u", login), 20001);
  EXPECT_EQ(login.msg, text::kSealGbk);
  EXPECT_EQ(login.token, "kept-token");
  EXPECT_EQ(login.userName, "kept-name");
}

TEST_F(TellwireTest, ReplyTextWithATrailBackslashCharacterArrivesIntact) {
  // In JSON the tail is an escaped backslash and an escaped quote, so one of each must arrive. A
  // GBK character whose second byte is 0x5C would upset the unescaping if the reply were converted
  // before it was parsed.
  Reply("{\"code\":20001,\"msg\":\"" + std::string(text::kTrail5CUtf8) + "\\\\" + "\\\"\"}");
  std::string message;
  EXPECT_EQ(Http_verifyAuthenPhone("u", "t", "1", message), 20001);
  EXPECT_EQ(message, std::string(text::kTrail5CGbk) + "\\\"");
}

}  // namespace
