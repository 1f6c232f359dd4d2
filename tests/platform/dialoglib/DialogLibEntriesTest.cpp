// The stand-in answers from the answers file and records every call with its
// arguments, texts turned from GBK into UTF-8.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dialoglib/DialogLibTesting.h"
#include "dialoglib/MVOfficeUILayerExports.h"
#include "test_environment.h"

namespace {

using dialoglib::testing::CalledEntries;
using dialoglib::testing::CallsOf;
using dialoglib::testing::ReadCallLog;
using dialoglib::testing::WriteAnswersText;

// "电子签章" in GBK and in UTF-8.
const std::string kSealWordGbk = "\xB5\xE7\xD7\xD3\xC7\xA9\xD5\xC2";
const std::string kSealWordUtf8 = "电子签章";

// Any number will do as a window handle; it is expected back in the call log as the argument
// "parent".
HWND FakeWindow(std::uintptr_t value) { return reinterpret_cast<HWND>(value); }

// Each test writes the answers a dialog should give, calls the exported entry as a client would,
// and then checks the return code, the filled record and the logged call. Records carry GBK text,
// while the answers file and the log are UTF-8, so the seal word is kept in both encodings.
class DialogLibEntriesTest : public ::testing::Test {
 protected:
  // An empty log lets the tests take call 0 as their own, and an empty answers object means that a
  // dialog counts as unanswered until the test writes something.
  void SetUp() override {
    dialoglib::testing::ClearCalls();
    WriteAnswersText("{}");
  }
};

TEST_F(DialogLibEntriesTest, RecordsEveryCallInOrderWithItsArguments) {
  std::string folder = "C:\\" + kSealWordGbk + "\\";
  // InitLog takes the address of a char pointer, so the folder needs a named pointer variable.
  char* folderPointer = folder.data();
  EXPECT_EQ(0, InitLog(&folderPointer));
  EXPECT_EQ(0, InitDlg(FakeWindow(42), 7, folder));
  // The preset -1 differs from the call's return value 0, which separates "the call worked" from
  // "the user answered".
  std::int32_t result = -1;
  EXPECT_EQ(0, ShowMessageDlg(FakeWindow(42), folder, kSealWordGbk.c_str(), 0, &result));
  EXPECT_EQ(-1, result) << "no answer: the caller's preset stays";

  EXPECT_EQ((std::vector<std::string>{"InitLog", "InitDlg", "ShowMessageDlg"}), CalledEntries());
  const Json::Value init = CallsOf("InitDlg").at(0)["args"];
  EXPECT_EQ(42u, init["parent"].asUInt64());
  EXPECT_EQ(7, init["value"].asInt());
  EXPECT_EQ("C:\\" + kSealWordUtf8 + "\\", init["folder"].asString());
  EXPECT_EQ("C:\\" + kSealWordUtf8 + "\\", CallsOf("InitLog").at(0)["args"]["folder"].asString());
  const Json::Value message = CallsOf("ShowMessageDlg").at(0)["args"];
  EXPECT_EQ(kSealWordUtf8, message["text"].asString());
  EXPECT_EQ(0, message["kind"].asInt());
}

TEST_F(DialogLibEntriesTest, LoginFillsTheAccountInGbk) {
  // The name is written in UTF-8 and must arrive in GBK. The answer has no password, so the field
  // set below has to keep its value.
  WriteAnswersText(R"({"account": {"userAccount": "zhang", "authenName": "电子签章", "authenStatus": 2}})");
  _System_Login_Info account;
  account.userPassword = "unchanged";
  EXPECT_EQ(0, RudeZedinDlg(FakeWindow(1), "C:\\", &account));
  EXPECT_EQ("zhang", account.userAccount);
  EXPECT_EQ(kSealWordGbk, account.authenName);
  EXPECT_EQ(2, account.authenStatus);
  EXPECT_EQ("unchanged", account.userPassword);
  // The call log carries the window and folder, never the record (it holds a password).
  EXPECT_FALSE(CallsOf("RudeZedinDlg").at(0)["args"].isMember("account"));
}

TEST_F(DialogLibEntriesTest, AbsentAnswersAreCancelsAndFailures) {
  _System_Login_Info account;
  EXPECT_EQ(-1, RudeZedinDlg(FakeWindow(1), "C:\\", &account));
  EXPECT_TRUE(account.authenName.empty());

  SealDialogInfo seal;
  EXPECT_EQ(-1, StartSealDlg(&seal));
  EXPECT_TRUE(seal.SealName.empty());
  EXPECT_TRUE(seal.SealImageBase64.empty());

  DialogOptionValues settings;
  // Seeded with another value so that the -10 below can only have been written by the call.
  settings.AtomizePower = 3;
  EXPECT_EQ(-1, ParamSetDlg(FakeWindow(1), "C:\\", &settings));
  EXPECT_EQ(-10, settings.AtomizePower) << "a cancelled settings dialog reports -10";

  _Sign_Message_Info request;
  EXPECT_EQ(-1, SealSignMessage(&request));
  EXPECT_TRUE(request.r.empty());

  std::string sealTime;
  EXPECT_EQ(-1, GetSealTime(&sealTime));
  EXPECT_TRUE(sealTime.empty());

  std::int32_t sms = -1, password = -1;
  // Only the result variables matter here: with no answer, both must keep their preset -1.
  SmsSignVerDlg(FakeWindow(1), "C:\\", &sms);
  VerifyPassWordDlg("KEY-1", kSealWordGbk.c_str(), &password);
  EXPECT_EQ(-1, sms);
  EXPECT_EQ(-1, password);
}

TEST_F(DialogLibEntriesTest, SealChoiceTakesAPictureFileAsBase64) {
  const std::filesystem::path picture = winsim::testing::Sandbox() / "seal.png";
  // Explicit lengths keep the zero byte at the start of the second part, which would otherwise end
  // the string. The picture is 12 bytes in all.
  const std::string pictureBytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\x01\x02\xff", 4);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // dialog reads it.
  std::ofstream(picture, std::ios::binary) << pictureBytes;
  WriteAnswersText(R"({"seal": {"SealName": "合同章", "SealCode": "S-1", "SealImageFile": ")" + picture.string() +
                   R"(", "SealPicWidthMM": 40.7, "OnlineMode": 1, "Cert": "MIIB"}})");

  SealDialogInfo seal;
  // The answer does not name this member, so its value must survive the call.
  seal.Reserved9 = "library's own";
  EXPECT_EQ(0, StartSealDlg(&seal));
  // Base64 turns each started group of three bytes into four characters: 12 bytes give 4 * ((12 +
  // 2) / 3) = 16. EVP_EncodeBlock also writes a closing zero, which lands on the string's own
  // terminator.
  std::string expected(4 * ((pictureBytes.size() + 2) / 3), '\0');
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(expected.data()),
                  reinterpret_cast<const unsigned char*>(pictureBytes.data()), static_cast<int>(pictureBytes.size()));
  EXPECT_EQ(expected, seal.SealImageBase64);
  EXPECT_EQ("\xBA\xCF\xCD\xAC\xD5\xC2", seal.SealName);  // GBK
  EXPECT_EQ("S-1", seal.SealCode);
  EXPECT_EQ(40.7, seal.SealPicWidthMM);
  EXPECT_EQ(1, seal.OnlineMode);
  EXPECT_EQ("MIIB", seal.Cert);
  EXPECT_EQ("library's own", seal.Reserved9);
}

TEST_F(DialogLibEntriesTest, BrokenAnswersAreReportedAndLeaveTheRecord) {
  struct Case {
    const char* answers;
    const char* why;
  };
  // Each row breaks the answer in another way. Two of them carry a valid SealName next to the
  // faulty member, so the empty name expected below shows that nothing is written unless the whole
  // answer holds.
  const Case cases[] = {
      {R"({"seal": {"SealName": "x", "SealNmae": "typo"}})", "unknown member"},
      {R"({"seal": {"SealName": 5}})", "wrong type"},
      {R"({"seal": {"SealName": "x", "SealImageFile": "/no/such/picture.png"}})", "missing picture"},
      {R"({"seal": )", "not JSON"},
      {R"({"sael": {"SealName": "x"}})", "misspelt answer"},
  };
  for (const Case& c : cases) {
    // Clearing the log per row ties the error found below to this row and not to an earlier one.
    dialoglib::testing::ClearCalls();
    WriteAnswersText(c.answers);
    SealDialogInfo seal;
    EXPECT_EQ(-1, StartSealDlg(&seal)) << c.why;
    EXPECT_TRUE(seal.SealName.empty()) << c.why;
    bool reported = false;
    for (const Json::Value& line : ReadCallLog()) reported |= line.isMember("error");
    EXPECT_TRUE(reported) << c.why;
  }
}

TEST_F(DialogLibEntriesTest, PagingChoiceWritesOnlyTheGivenOptions) {
  WriteAnswersText(R"({"seal": {"SealName": "a", "SealImageBase64": "QQ=="}, "pagingOptions": {"PagingConfirm": 1}})");
  SealDialogInfo seal;
  // The test sets no option itself. After the call only PagingConfirm, which the answer names, has
  // a new value; the other options read -10, and FirstValue reads 0.
  DialogOptionValues options;
  EXPECT_EQ(0, PaginSealDlg(5, &seal, &options));
  EXPECT_EQ(1, options.PagingConfirm);
  EXPECT_EQ(-10, options.IsSplitHalf);
  EXPECT_EQ(-10, options.IsSingleSide);
  EXPECT_EQ(-10, options.IsOnePageChildFirst);
  EXPECT_EQ(0.0, options.FirstValue);
  EXPECT_EQ(5, CallsOf("PaginSealDlg").at(0)["args"]["pageCount"].asInt());
}

TEST_F(DialogLibEntriesTest, SettingsDialogSeesTheCurrentValuesAndWritesTheNewOnes) {
  WriteAnswersText(R"({"settings": {"AtomizePower": 4, "InFrontOfText": 0, "IsAcceptRevisions": 1}})");
  DialogOptionValues options;
  // Each starting value differs from its answer, 2 against 4, 1 against 0 and 0 against 1, so each
  // check below proves a write.
  options.AtomizePower = 2;
  options.InFrontOfText = 1;
  options.IsAcceptRevisions = 0;
  EXPECT_EQ(0, ParamSetDlg(FakeWindow(3), "C:\\", &options));
  EXPECT_EQ(4, options.AtomizePower);
  EXPECT_EQ(0, options.InFrontOfText);
  EXPECT_EQ(1, options.IsAcceptRevisions);
  // The log holds 2, the value from before the dialog, although the record now holds 4: the
  // arguments are recorded as they came in.
  EXPECT_EQ(2, CallsOf("ParamSetDlg").at(0)["args"]["options"]["AtomizePower"].asInt());
}

TEST_F(DialogLibEntriesTest, SigningFillsTheAnswerOnlyOnSuccess) {
  // The same request goes through all three calls, so anything a failed call left in r would show
  // in the checks that follow.
  _Sign_Message_Info request;
  request.hash = "0123abcd";
  request.md5 = "0123abcd";
  request.sn = "SN-9";
  request.ou_ext = 1;

  // A code other than 0 is handed back unchanged as the return value.
  WriteAnswersText(R"({"sign": {"code": 51003}})");
  EXPECT_EQ(51003, SealSignMessage(&request));
  EXPECT_TRUE(request.r.empty());

  // Code 0 alone is not enough: with s absent the call returns -1, and even the r that was given
  // stays out of the record.
  WriteAnswersText(R"({"sign": {"code": 0, "r": "R1"}})");
  EXPECT_EQ(-1, SealSignMessage(&request)) << "a signature without s is no signature";
  EXPECT_TRUE(request.r.empty());

  WriteAnswersText(R"({"sign": {"code": 0, "r": "R1", "s": "S1", "timestamp": "TS"}})");
  EXPECT_EQ(0, SealSignMessage(&request));
  EXPECT_EQ("R1", request.r);
  EXPECT_EQ("S1", request.s);
  EXPECT_EQ("TS", request.timestamp);

  // Call 0 is the first of the three, the one answered with 51003, so the inputs are logged for
  // failing calls too.
  const Json::Value sent = CallsOf("SealSignMessage").at(0)["args"];
  EXPECT_EQ("0123abcd", sent["hash"].asString());
  EXPECT_EQ("SN-9", sent["sn"].asString());
  EXPECT_EQ(1, sent["ou_ext"].asInt());
}

TEST_F(DialogLibEntriesTest, AnArrayAnswersOneElementPerCallThenRepeatsTheLast) {
  WriteAnswersText(R"({"sign": [{"code": 51003}, {"code": 0, "r": "R", "s": "S", "timestamp": "T"}]})");
  _Sign_Message_Info request;
  EXPECT_EQ(51003, SealSignMessage(&request));
  EXPECT_EQ(0, SealSignMessage(&request));
  // The third call has no element of its own and gets the second again, so the last element sets
  // the lasting answer.
  EXPECT_EQ(0, SealSignMessage(&request));
}

TEST_F(DialogLibEntriesTest, ResultPointersAndSealTimeTakeTheirAnswers) {
  WriteAnswersText(R"({"smsCheck": 0, "passwordCheck": 0, "messageResult": 1, "sealTime": "2024-05-06 07:08:09"})");
  // All start at -1, which none of the answers uses, so a result of 0 is visibly written by the
  // call.
  std::int32_t sms = -1, password = -1, message = -1;
  EXPECT_EQ(0, SmsSignVerDlg(FakeWindow(1), "C:\\", &sms));
  EXPECT_EQ(0, VerifyPassWordDlg("KEY-1", kSealWordGbk.c_str(), &password));
  EXPECT_EQ(0, ShowMessageDlg(FakeWindow(1), "C:\\", "hi", 0, &message));
  std::string sealTime;
  EXPECT_EQ(0, GetSealTime(&sealTime));
  EXPECT_EQ(0, sms);
  EXPECT_EQ(0, password);
  // The answer 1 comes through the pointer while the call itself returned 0; the two must not be
  // mixed up.
  EXPECT_EQ(1, message);
  EXPECT_EQ("2024-05-06 07:08:09", sealTime);
  EXPECT_EQ(kSealWordUtf8, CallsOf("VerifyPassWordDlg").at(0)["args"]["sealName"].asString());
}

TEST_F(DialogLibEntriesTest, DeviceListsAreDescribed) {
  DeviceChangeRecord key;
  key.action = 1;
  key.device.state = 1;
  key.device.kind = 2;
  // The sizes include the terminators: six characters plus a zero byte here, and for the wide
  // fields below five units of two bytes, which makes 10.
  std::memcpy(key.device.name, "HT_Key", 7);
  std::memcpy(key.device.pid, u"0004", 10);
  std::memcpy(key.device.serial, u"SN-1", 10);
  DeviceChangeRecord full = key;
  // The name fills its whole field, so a reader that looks for a terminator would run on into the
  // next members. The expected 128 characters are the size of the field.
  std::memset(full.device.name, 'A', sizeof full.device.name);  // no terminating zero

  EXPECT_EQ(0, RefreshDeivce(4, {key, full}));
  const Json::Value arguments = CallsOf("RefreshDeivce").at(0)["args"];
  EXPECT_EQ(4, arguments["dialog"].asInt());
  ASSERT_EQ(2u, arguments["devices"].size());
  EXPECT_EQ("HT_Key", arguments["devices"][0]["name"].asString());
  EXPECT_EQ("0004", arguments["devices"][0]["pid"].asString());
  EXPECT_EQ("SN-1", arguments["devices"][0]["serial"].asString());
  EXPECT_EQ(1, arguments["devices"][0]["state"].asInt());
  EXPECT_EQ(std::string(128, 'A'), arguments["devices"][1]["name"].asString());
}

TEST_F(DialogLibEntriesTest, AnswersFileFromTheEnvironmentWins) {
  const std::filesystem::path elsewhere = winsim::testing::Sandbox() / "other-answers.json";
  std::ofstream(elsewhere) << R"({"sealTime": "from the environment"})";
  // Both sources hold an answer at the same time, so the text that comes back tells which of them
  // was used.
  WriteAnswersText(R"({"sealTime": "from the machine"})");
  setenv("WINSIM_DIALOG_ANSWERS", elsewhere.c_str(), 1);
  std::string sealTime;
  GetSealTime(&sealTime);
  // The variable belongs to the whole process; left set, it would redirect the answers of tests
  // that run later.
  unsetenv("WINSIM_DIALOG_ANSWERS");
  EXPECT_EQ("from the environment", sealTime);
}

TEST_F(DialogLibEntriesTest, NullPointersFailLoudly) {
  EXPECT_EQ(-1, StartSealDlg(nullptr));
  // Two pointers are null here but the call is expected to log one error, so the three calls add
  // up to three.
  EXPECT_EQ(-1, ShowMessageDlg(FakeWindow(1), "C:\\", nullptr, 0, nullptr));
  EXPECT_EQ(-1, InitLog(nullptr));
  int errors = 0;
  for (const Json::Value& line : ReadCallLog()) errors += line.isMember("error") ? 1 : 0;
  EXPECT_EQ(3, errors);
}

}  // namespace
