// Tellwire against the HTTP client library kept offline by its test controls:
// each case starts with a fresh script (every URL answers an empty reply) and
// Tellwire's log in the process's sandbox.
#pragma once

#include <gtest/gtest.h>
#include <tellwire/Tellwire.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "httpclient/testing.h"
#include "test_environment.h"

class TellwireTest : public ::testing::Test {
 protected:
  void SetUp() override {
    httpclient::testing::Reset();
    httpclient::testing::SetOffline(true);
    httpclient::testing::SetReply(httpclient::testing::kAnyUrl, kHttpDone, "");
    Http_InitLog((winsim::testing::Sandbox() / "logs").string() + "/", "tellwire");
    logStart_ = WholeLog().size();
  }

  // What every post answers from now on.
  static void Reply(std::string_view json) {
    httpclient::testing::SetReply(httpclient::testing::kAnyUrl, kHttpDone, std::string(json));
  }
  static void NoReply() { httpclient::testing::SetReply(httpclient::testing::kAnyUrl, kHttpFailed, ""); }

  static int PostCount() { return static_cast<int>(httpclient::testing::CallsOf("http_post").size()); }
  static int CleanupCount() { return static_cast<int>(httpclient::testing::CallsOf("http_global_cleanup").size()); }
  static httpclient::testing::Call LastPost() {
    const auto posts = httpclient::testing::CallsOf("http_post");
    return posts.empty() ? httpclient::testing::Call{} : posts.back();
  }
  static std::string Body() { return LastPost().body; }

  // What Tellwire logged during this case (lines are written at once).
  std::string LogText() const { return WholeLog().substr(logStart_); }

  static std::string WholeLog() {
    std::ifstream in(winsim::testing::Sandbox() / "logs" / "log" / "tellwire_01.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  size_t logStart_ = 0;
};

// GBK and UTF-8 spellings of the texts the tests send and receive.
namespace text {
inline constexpr std::string_view kSealGbk = "\xC7\xA9\xD5\xC2";           // 签章
inline constexpr std::string_view kSealUtf8 = "\xE7\xAD\xBE\xE7\xAB\xA0";  // 签章
// 乗: its GBK trail byte is the backslash.
inline constexpr std::string_view kTrail5CGbk = "\x81\x5C";
inline constexpr std::string_view kTrail5CUtf8 = "\xE4\xB9\x97";
}  // namespace text
