// The login, the signing and the seal time of the stand-in through Tellwire
// to the local seal server, over loopback, when the answers file names it.
#include <gtest/gtest.h>
#include <tellwire/Tellwire.h>
#include <winsim/machine.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "SealServer.h"
#include "Sm2.h"
#include "dialoglib/DialogLibTesting.h"
#include "dialoglib/MVOfficeUILayerExports.h"
#include "test_environment.h"

namespace {

using dialoglib::testing::ReadCallLog;

constexpr char kPassword[] = "demo-2026";
// Compared as raw GBK bytes, two for each character, because the account's name arrives in that
// encoding and not in UTF-8.
const std::string kZhangSanGbk = "\xD5\xC5\xC8\xFD";  // 张三
// Where InitLog puts Tellwire's log: "<folder>log\MVOfficeUILayer_01.log".
constexpr char kLogFolder[] = "C:\\Vantrel\\";

// The handle is a bare number cast to HWND; no window exists behind it.
HWND FakeWindow(std::uintptr_t value) { return reinterpret_cast<HWND>(value); }

// Each call starts a separate server with its own options, and the caller owns it. Keep the result
// alive for as long as its URL is in use.
std::unique_ptr<sealserver::SealServer> StartServer(bool https = false) {
  sealserver::ServerOptions options;
  options.dataFolder = SEALSERVER_DATA_DIR;
  options.https = https;
  options.timeLimit = std::chrono::seconds(120);
  auto server = std::make_unique<sealserver::SealServer>(options);
  server->Start();
  return server;
}

// A file that can't be opened reads as an empty string, so a search in it finds nothing.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// {"sealServer": {"url": <url>}, "account": {"userAccount": "demo", "userPassword": <password>}}
Json::Value ServerAnswers(const std::string& url, const std::string& password = kPassword) {
  Json::Value answers(Json::objectValue);
  answers["sealServer"]["url"] = url;
  answers["account"]["userAccount"] = "demo";
  answers["account"]["userPassword"] = password;
  return answers;
}

// The hash set here serves three ends in the tests: it is sent for signing, checked against the
// signature, and looked for in the log.
_Sign_Message_Info SigningRequest() {
  _Sign_Message_Info request;
  request.algo_type = 1;
  request.hash = "d41d8cd98f00b204e9800998ecf8427e";
  request.sn = "1101080000001";
  request.md5 = "0123456789abcdef0123456789abcdef";
  return request;
}

// Gives each test a cleared call log, a named log folder and a running server that the answers
// file points to. The server lives in the fixture, so it stays reachable through the whole test
// body.
class SealServerWiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialoglib::testing::ClearCalls();
    // InitLog takes a pointer to a mutable char pointer, so the constant is copied into a string
    // whose buffer can be handed over.
    std::string folder = kLogFolder;
    char* folderPointer = folder.data();
    ASSERT_EQ(0, InitLog(&folderPointer));
    server_ = StartServer();
    // Written last because the answers carry the URL of the server just started. Tests that need
    // other answers overwrite these.
    dialoglib::testing::WriteAnswers(ServerAnswers(server_->BaseUrl()));
  }

  // The user name and password come from the answers file, not from the struct, which the call
  // fills with the outcome.
  std::int32_t Login(_System_Login_Info& account) { return RudeZedinDlg(FakeWindow(7), "C:\\Vantrel\\", &account); }

  std::unique_ptr<sealserver::SealServer> server_;
};

TEST_F(SealServerWiringTest, LoginSigningAndSealTimeReachTheServer) {
  _System_Login_Info account;
  ASSERT_EQ(0, Login(account)) << account.msg;
  EXPECT_EQ(kZhangSanGbk, account.authenName);
  EXPECT_EQ("u-1001", account.id);
  EXPECT_EQ("demo", account.userAccount);
  EXPECT_FALSE(account.token.empty());
  EXPECT_TRUE(account.userPassword.empty()) << "nothing reads the password after the login";

  // No token is passed on here: the library itself keeps the session from the login and uses it
  // for the signing and the seal time.
  _Sign_Message_Info request = SigningRequest();
  ASSERT_EQ(0, SealSignMessage(&request));
  // An SM2 signature is a pair of 256-bit numbers; 64 characters each is their length in hex.
  ASSERT_EQ(64u, request.r.size());
  ASSERT_EQ(64u, request.s.size());
  EXPECT_FALSE(request.timestamp.empty());
  // Checking against this server's own signing key and the hash that was sent shows that the
  // signature was made for this request.
  EXPECT_TRUE(sealserver::VerifySm2(server_->Authority().SealSigner().key.get(), request.hash,
                                    {request.r, request.s}));

  std::string sealTime;
  ASSERT_EQ(0, GetSealTime(&sealTime));
  EXPECT_EQ(19u, sealTime.size()) << sealTime;  // "YYYY-MM-DD HH:MM:SS"

  // The requests went to the server and into Tellwire's log in the folder InitLog named.
  const std::string log = ReadBytes(winsim::ToHostPath(std::string_view("C:\\Vantrel\\log\\MVOfficeUILayer_01.log")));
  EXPECT_NE(std::string::npos, log.find("SealSignMessage begin")) << log;
  EXPECT_NE(std::string::npos, log.find(request.hash));
}

TEST_F(SealServerWiringTest, AWrongPasswordLeavesNobodyLoggedIn) {
  // Replaces the good password that SetUp wrote; the server and its URL stay the same.
  dialoglib::testing::WriteAnswers(ServerAnswers(server_->BaseUrl(), "guess"));
  _System_Login_Info account;
  EXPECT_EQ(sealserver::code::kWrongLogin, Login(account));
  EXPECT_TRUE(account.authenName.empty());
  EXPECT_TRUE(account.token.empty());
  EXPECT_FALSE(account.msg.empty());
  EXPECT_TRUE(account.userPassword.empty());

  // No session was kept: the server refuses the signing.
  _Sign_Message_Info request = SigningRequest();
  EXPECT_EQ(sealserver::code::kNotLoggedIn, SealSignMessage(&request));
  EXPECT_TRUE(request.r.empty());
}

TEST_F(SealServerWiringTest, ANewerLoginElsewhereRetiresTheSession) {
  _System_Login_Info account;
  ASSERT_EQ(0, Login(account)) << account.msg;

  _System_Login_Info elsewhere;
  elsewhere.userAccount = "demo";
  elsewhere.userPassword = kPassword;
  // This login goes straight to the server, past the dialog library. The library therefore still
  // holds its earlier session, which the server now answers as replaced.
  ASSERT_EQ(0, Http_RudeZedin(server_->Url(sealserver::path::kLogin), elsewhere));

  _Sign_Message_Info request = SigningRequest();
  EXPECT_EQ(sealserver::code::kLoggedInElsewhere, SealSignMessage(&request));
  EXPECT_TRUE(request.r.empty());
  // A marker value: if it is still there after the failed call, the output was left alone.
  std::string sealTime = "kept";
  EXPECT_EQ(sealserver::code::kLoggedInElsewhere, GetSealTime(&sealTime));
  EXPECT_EQ("kept", sealTime);

  // Logging in again gives the library a fresh session.
  ASSERT_EQ(0, Login(account));
  // The same request object is used again, since the refused attempt left its signature empty.
  EXPECT_EQ(0, SealSignMessage(&request));
}

TEST_F(SealServerWiringTest, TheSessionGoesBackOnlyToTheServerThatIssuedIt) {
  _System_Login_Info account;
  ASSERT_EQ(0, Login(account)) << account.msg;
  // The first server keeps running, so the refusal comes from the change of address and not from a
  // lost session. The expected code is that of a caller without a login, not of one logged in
  // elsewhere.
  const auto other = StartServer();
  dialoglib::testing::WriteAnswers(ServerAnswers(other->BaseUrl()));
  _Sign_Message_Info request = SigningRequest();
  EXPECT_EQ(sealserver::code::kNotLoggedIn, SealSignMessage(&request));
}

TEST_F(SealServerWiringTest, ThePasswordIsNeverWrittenDown) {
  _System_Login_Info account;
  ASSERT_EQ(0, Login(account));
  // The wrong password begins with the right one, so the single search for "demo-2026" below finds
  // either of them.
  dialoglib::testing::WriteAnswers(ServerAnswers(server_->BaseUrl(), "demo-2026-wrong"));
  EXPECT_EQ(sealserver::code::kWrongLogin, Login(account));

  // Every file of the machine but the answers themselves.
  int filesRead = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(winsim::MachineRoot())) {
    // The answers file must hold the password for the login to work, so it is the one regular file
    // left out.
    if (!entry.is_regular_file() || entry.path().filename() == "answers.json") continue;
    ++filesRead;
    EXPECT_EQ(std::string::npos, ReadBytes(entry.path()).find("demo-2026")) << entry.path();
  }
  // Guards against a walk that finds no files, in which case the check above would pass without
  // testing anything.
  EXPECT_GE(filesRead, 2) << "the call log and Tellwire's log at least";
}

TEST_F(SealServerWiringTest, BrokenServerSettingsFailLoudlyAndTouchNothing) {
  const std::string url = server_->BaseUrl();
  // Each case breaks one rule: a string where an object belongs, a scheme other than HTTP, a query
  // in the URL, an unknown key, and a server named together with fixed answers for the same calls.
  // URL is a placeholder filled in below.
  const char* cases[] = {
      R"({"sealServer": "URL"})",
      R"({"sealServer": {"url": "ftp://127.0.0.1:1"}})",
      R"({"sealServer": {"url": "URL/?next="}})",
      R"({"sealServer": {"url": "URL", "ca": "x"}})",
      R"({"sealServer": {"url": "URL"}, "sign": {"code": 0}, "sealTime": "now"})",
  };
  for (std::string answers : cases) {
    // Replaces each placeholder in turn. The loop ends because the inserted address doesn't itself
    // contain "URL" in capitals.
    for (std::size_t at; (at = answers.find("URL")) != std::string::npos;) answers.replace(at, 3, url);
    // Cleared for each case, so that the count of errors below belongs to this case alone.
    dialoglib::testing::ClearCalls();
    dialoglib::testing::WriteAnswersText(answers);
    _Sign_Message_Info request = SigningRequest();
    EXPECT_EQ(-1, SealSignMessage(&request)) << answers;
    EXPECT_TRUE(request.r.empty()) << answers;
    std::string sealTime = "kept";
    EXPECT_EQ(-1, GetSealTime(&sealTime)) << answers;
    EXPECT_EQ("kept", sealTime) << answers;
    int errors = 0;
    for (const Json::Value& line : ReadCallLog()) errors += line.isMember("error") ? 1 : 0;
    // One error line for the signing and one for the seal time.
    EXPECT_EQ(2, errors) << answers;
  }
}

TEST_F(SealServerWiringTest, LoginAnswersNameOnlyWhatTheUserTypes) {
  Json::Value answers = ServerAnswers(server_->BaseUrl());
  // The name is something the server returns, so an answers file that presets it is refused, and
  // the login fails with -1.
  answers["account"]["authenName"] = "someone";
  dialoglib::testing::WriteAnswers(answers);
  _System_Login_Info account;
  EXPECT_EQ(-1, Login(account));
  EXPECT_TRUE(account.authenName.empty());

  // Without an account the user cancelled: nothing is asked.
  answers["account"] = Json::Value();
  dialoglib::testing::WriteAnswers(answers);
  EXPECT_EQ(-1, Login(account));
  EXPECT_TRUE(account.token.empty());
}

// Stands outside the fixture because it needs an HTTPS server and must run without the InitLog
// call in SetUp.
TEST(SealServerWiringHttpsTest, AnHttpsServerIsTrustedThroughTheExportedCa) {
  dialoglib::testing::ClearCalls();
  const auto server = StartServer(/*https=*/true);
  dialoglib::testing::WriteAnswers(ServerAnswers(server->BaseUrl()));
  _System_Login_Info account;
  // This attempt has to come before the CA variable is set, to show that the certificate is
  // refused without it.
  EXPECT_EQ(-1, RudeZedinDlg(FakeWindow(7), "C:\\", &account)) << "the system's store knows no test CA";
  EXPECT_TRUE(account.authenName.empty());

  const std::filesystem::path ca = winsim::testing::Sandbox() / "server-ca.pem";
  std::ofstream(ca, std::ios::binary) << server->TlsCaPem();
  // The checks up to unsetenv are EXPECTs, which let the test run on after a failure, so the
  // variable doesn't leak into later tests.
  setenv("MOVRA_HTTP_CA_BUNDLE", ca.c_str(), 1);
  EXPECT_EQ(0, RudeZedinDlg(FakeWindow(7), "C:\\", &account)) << account.msg;
  std::string sealTime;
  EXPECT_EQ(0, GetSealTime(&sealTime));
  unsetenv("MOVRA_HTTP_CA_BUNDLE");
  EXPECT_EQ(kZhangSanGbk, account.authenName);
  EXPECT_EQ(19u, sealTime.size());
  // Without an InitLog first, Tellwire's log goes into the machine, never beside the program.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_FALSE(std::filesystem::exists(program.parent_path() / "log" / (program.stem().string() + "_01.log")));
}

}  // namespace
