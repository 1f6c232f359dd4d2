// Init and Clean, the configuration and its limits, the HTTP library by
// absolute path only, and the GBK messages.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "MovraCryptoUnit.h"
#include "UnitFixture.h"
#include "httpclient/testing.h"
#include "sdf/testing.h"
#include "test_environment.h"

namespace http = httpclient::testing;

namespace {

using unittest::ConfigValues;
using unittest::WriteConfig;

// Init is left to each test, so that each can choose its configuration. Both scripted libraries
// are reset first, which makes the call counts start at zero.
class UnitSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    http::Reset();
    http::SetOffline(true);
    sdf::testing::Reset();
  }
  // Runs after every test, including those whose last Init failed and the one that has already
  // called Clean itself.
  void TearDown() override { MovraCryptoUnit_Clean(); }
};

TEST_F(UnitSetup, InitialisesAndCleansOnce) {
  ASSERT_EQ(MovraCryptoUnit_Init(WriteConfig({}).c_str()), 0);
  EXPECT_EQ(http::CallsOf("http_global_init").size(), 1u);
  EXPECT_EQ(sdf::testing::DevicesOpened(), 1);
  EXPECT_EQ(MovraCryptoUnit_Clean(), 0);
  EXPECT_EQ(http::CallsOf("http_global_cleanup").size(), 1u);
}

// The result tells which step stopped Init: 3 for a configuration that can't be read or parsed, 5
// for the HTTP library, 6 for the SDF device, 2 for the global HTTP start.
TEST_F(UnitSetup, ResultsOfAFailingStep) {
  const std::string missing = (winsim::testing::Sandbox() / "absent.xml").string();
  EXPECT_EQ(MovraCryptoUnit_Init(missing.c_str()), 3);
  EXPECT_EQ(MovraCryptoUnit_Init(unittest::WriteRawConfig("this is not xml <<<").c_str()), 3);
  EXPECT_EQ(MovraCryptoUnit_Init(unittest::WriteRawConfig(unittest::kXmlCutInsideACharacter).c_str()), 3);

  ConfigValues noLibrary;
  noLibrary.httpClient = "NoSuchHttpClient.dll";
  EXPECT_EQ(MovraCryptoUnit_Init(WriteConfig(noLibrary).c_str()), 5);

  ConfigValues noGet;
  noGet.httpClient = "MovraHttpClientNoGet.dll";
  EXPECT_EQ(MovraCryptoUnit_Init(WriteConfig(noGet).c_str()), 5);

  sdf::testing::FailCall("SDF_OpenDevice", 1, 0x01000005);
  EXPECT_EQ(MovraCryptoUnit_Init(WriteConfig({}).c_str()), 6);
  // Six Init calls have failed by now and none got as far as http_global_init, so the device is
  // opened before the HTTP library is started. The check must stand before the next case, which
  // does reach that call.
  EXPECT_EQ(http::CallsOf("http_global_init").size(), 0u);

  http::FailCall("http_global_init", 1, kHttpNotReady, true);
  EXPECT_EQ(MovraCryptoUnit_Init(WriteConfig({}).c_str()), 2);
}

TEST_F(UnitSetup, HttpLibraryComesOnlyFromAnAbsolutePathOrTheUnitsFolder) {
  // A name the system's library search would find is not searched for.
  ConfigValues systemName;
  systemName.httpClient = "libc.so.6";
  EXPECT_EQ(MovraCryptoUnit_Init(WriteConfig(systemName).c_str()), 5);

  // The same library by its absolute path.
  const auto unitFolder = std::filesystem::canonical("/proc/self/exe").parent_path();
  ConfigValues absolute;
  // The absolute path is built from the folder of the running test program, so it holds wherever
  // the build tree lies.
  absolute.httpClient = (unitFolder / "MovraHttpClient.dll").string();
  EXPECT_EQ(MovraCryptoUnit_Init(WriteConfig(absolute).c_str()), 0);
  // A count of one also shows that the refused name above never got to the start of the library.
  EXPECT_EQ(http::CallsOf("http_global_init").size(), 1u);
}

TEST_F(UnitSetup, OverlongValuesAreRefusedNotCut) {
  ConfigValues longPassword;
  longPassword.appPwd = std::string(513, 'p');
  EXPECT_EQ(MovraCryptoUnit_Init(WriteConfig(longPassword).c_str()), 0);  // 513 characters fit APP_PWD
  longPassword.appPwd = std::string(514, 'p');
  // One character over the limit turns success into result 3; a shortened password would otherwise
  // be used without notice.
  EXPECT_EQ(MovraCryptoUnit_Init(WriteConfig(longPassword).c_str()), 3);

  ConfigValues longUrl;
  longUrl.raUrl = "http://ra/" + std::string(502, 'u');  // 512 characters
  EXPECT_EQ(MovraCryptoUnit_Init(WriteConfig(longUrl).c_str()), 0);
  longUrl.raUrl += "u";
  EXPECT_EQ(MovraCryptoUnit_Init(WriteConfig(longUrl).c_str()), 3);

  // The same document without the region block is accepted in the next test, so the 72-character
  // city is what makes this one fail.
  const std::string longRegion = "<R><HTTPCLIENT>MovraHttpClient.dll</HTTPCLIENT><COMPUTER_ROOM_AREA><CITY>" +
                                 std::string(72, 'c') + "</CITY></COMPUTER_ROOM_AREA></R>";
  EXPECT_EQ(MovraCryptoUnit_Init(unittest::WriteRawConfig(longRegion).c_str()), 3);
}

TEST_F(UnitSetup, MissingElementsLeaveEmptyValues) {
  // A missing element is no error, unlike an overlong one: the value stays empty and Init
  // succeeds.
  EXPECT_EQ(MovraCryptoUnit_Init(unittest::WriteRawConfig("<R><HTTPCLIENT>MovraHttpClient.dll</HTTPCLIENT></R>").c_str()), 0);
  // Without a TSA address the client still posts, to "/" and an empty page.
  _TSA_Create_Info info{"abc", "SM3", nullptr};
  http::QueueReply(http::kAnyUrl, 8, "tsr");
  EXPECT_EQ(MovraCryptoUnit_TSA_Create(&info), 0);
  ASSERT_EQ(http::CallsOf("http_post").size(), 1u);
  // The address is joined as base + "/" + page, so two empty parts leave just the slash.
  EXPECT_EQ(http::CallsOf("http_post")[0].url, "/");
  MovraCryptoUnit_free_mem(info.token);
}

TEST(ErrorMessages, GbkTextsAndUnknownCodes) {
  char buffer[64];
  // The 'Z' filling shows how far the call writes: 26 bytes of text, the terminator at index 26,
  // and index 27 untouched.
  std::memset(buffer, 'Z', sizeof buffer);
  ASSERT_EQ(MovraCryptoUnit_GetErrorMsg(31, buffer), buffer);
  // "密码算法模块操作执行成功！" in GBK: 13 characters of two bytes.
  EXPECT_EQ(std::strlen(buffer), 26u);
  EXPECT_EQ(static_cast<unsigned char>(buffer[0]), 0xC3);  // 密
  EXPECT_EQ(static_cast<unsigned char>(buffer[1]), 0xDC);
  EXPECT_EQ(buffer[27], 'Z');

  char unknown[64];
  // The text for 19 is the reference; the codes in the loop must all give the same one.
  MovraCryptoUnit_GetErrorMsg(19, unknown);
  for (std::uint32_t code : {3u, 33u, 0xFFFFFFFFu}) {
    char other[64];
    MovraCryptoUnit_GetErrorMsg(code, other);
    EXPECT_STREQ(other, unknown);
  }
  // Five characters of two bytes each.
  EXPECT_EQ(std::strlen(unknown), 10u);  // 未知错误！
  char rmsg[64];
  MovraCryptoUnit_GetErrorMsg(17, rmsg);
  // Latin letters take one byte each in GBK, so the first two bytes can be compared as plain text.
  EXPECT_EQ(std::string(rmsg, 2), "RA");
  EXPECT_EQ(MovraCryptoUnit_GetErrorMsg(0, nullptr), nullptr);
}

TEST(UnitHeap, FreeAcceptsNull) { MovraCryptoUnit_free_mem(nullptr); }

// No Init is called here; the folder is looked for relative to the working directory.
TEST(Logger, LoadingTheUnitMadeTheLogsFolderAndTodaysFile) {
  ASSERT_TRUE(std::filesystem::is_directory("logs"));
  bool found = false;
  for (const auto& entry : std::filesystem::directory_iterator("logs")) {
    // Searching backwards from position 0 can match only at the start of the name, so this is a
    // prefix test.
    found |= entry.path().filename().string().rfind("log_", 0) == 0;
  }
  EXPECT_TRUE(found);
}

}  // namespace
