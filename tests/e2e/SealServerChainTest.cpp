// The add-in logs a user in, has a digest signed and reads the seal time
// through its bridge, the dialog library stand-in installed in the machine,
// Tellwire and the HTTP client, against the local seal server over loopback.
#include <gtest/gtest.h>
#include <tellwire/Tellwire.h>
#include <winsim/machine.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "SealServer.h"
#include "Sm2.h"
#include "dialoglib/DialogLibTesting.h"
#include "foundation/bridge/MVUILayer.h"
#include "foundation/logging/LogManager.h"
#include "test_environment.h"

namespace {

constexpr char kPassword[] = "demo-2026";

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::unique_ptr<sealserver::SealServer> StartServer() {
  sealserver::ServerOptions options;
  options.dataFolder = SEALSERVER_DATA_DIR;
  options.timeLimit = std::chrono::seconds(120);
  auto server = std::make_unique<sealserver::SealServer>(options);
  server->Start();
  return server;
}

TEST(SealServerChainTest, TheAddinLogsInSignsAndReadsTheSealTimeAtTheServer) {
  const auto server = StartServer();
  Json::Value answers(Json::objectValue);
  answers["sealServer"]["url"] = server->BaseUrl();
  answers["account"]["userAccount"] = "demo";
  answers["account"]["userPassword"] = kPassword;
  dialoglib::testing::WriteAnswers(answers);
  dialoglib::testing::ClearCalls();
  dialoglib::testing::InstallDialogLibrary();
  const std::filesystem::path addinLog = winsim::testing::Sandbox() / "addin-log";
  std::filesystem::create_directories(addinLog);
  GetThreadLogManager().OpenLogFile(addinLog.string(), "e2e");

  MVUILayer layer;
  ASSERT_EQ(0, layer.InitUILayer());

  // Login: the account record the add-in keeps is filled by the server.
  EXPECT_EQ(0, layer.LoginUILayer(reinterpret_cast<HWND>(0x5150)));
  EXPECT_EQ("\xD5\xC5\xC8\xFD", layer.GetAccount().authenName);  // 张三 in GBK
  EXPECT_EQ("u-1001", layer.GetAccount().id);

  // Signing: an SM2 signature by the seal certificate's key over the digest.
  _Sign_Message_Info request;
  request.algo_type = 1;
  request.hash = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
  request.sn = "1101080000001";
  request.md5 = "0123456789abcdef0123456789abcdef";
  ASSERT_EQ(0, layer.SealSignMessageUILayer(request));
  EXPECT_TRUE(sealserver::VerifySm2(server->Authority().SealSigner().key.get(), request.hash,
                                    {request.r, request.s}));
  EXPECT_FALSE(request.timestamp.empty());

  // Seal time: the server's clock, "YYYY-MM-DD HH:MM:SS".
  const std::string sealTime = layer.GetSealTimeUILayer();
  EXPECT_EQ(19u, sealTime.size()) << sealTime;

  // A newer login on another device retires the add-in's session.
  _System_Login_Info elsewhere;
  elsewhere.userAccount = "demo";
  elsewhere.userPassword = kPassword;
  ASSERT_EQ(0, Http_RudeZedin(server->Url(sealserver::path::kLogin), elsewhere));
  _Sign_Message_Info retired = request;
  retired.r.clear();
  retired.s.clear();
  EXPECT_EQ(sealserver::code::kLoggedInElsewhere, layer.SealSignMessageUILayer(retired));
  EXPECT_TRUE(retired.r.empty());
  EXPECT_TRUE(layer.GetSealTimeUILayer().empty());

  // Every hop left its trace: the library's calls in order, and Tellwire's
  // log in the install folder with the requests it sent.
  EXPECT_EQ((std::vector<std::string>{"InitLog", "RudeZedinDlg", "SealSignMessage", "GetSealTime", "SealSignMessage",
                                      "GetSealTime"}),
            dialoglib::testing::CalledEntries());
  const std::string tellwireLog =
      ReadBytes(winsim::ToHostPath(std::u16string_view(u"C:\\Program Files\\Vantrel\\log\\MVOfficeUILayer_01.log")));
  EXPECT_NE(std::string::npos, tellwireLog.find("SealSignMessage begin")) << tellwireLog;
  EXPECT_NE(std::string::npos, tellwireLog.find(request.hash));
  EXPECT_NE(std::string::npos, tellwireLog.find("Http_GetSealTime end"));

  // The password reached the server and nothing else.
  EXPECT_TRUE(layer.GetAccount().userPassword.empty());
  for (const auto& entry : std::filesystem::recursive_directory_iterator(winsim::MachineRoot())) {
    if (!entry.is_regular_file() || entry.path().filename() == "answers.json") continue;
    EXPECT_EQ(std::string::npos, ReadBytes(entry.path()).find(kPassword)) << entry.path();
  }
  for (const auto& entry : std::filesystem::directory_iterator(addinLog)) {
    EXPECT_EQ(std::string::npos, ReadBytes(entry.path()).find(kPassword)) << entry.path();
  }
}

}  // namespace
