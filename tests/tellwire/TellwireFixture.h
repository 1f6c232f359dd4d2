// Tellwire against the scriptable HTTP client: each case starts with a fresh
// script and Tellwire's log in the process's sandbox.
#pragma once

#include <gtest/gtest.h>
#include <tellwire/Tellwire.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "fake/FakeHttpControl.h"
#include "test_environment.h"

class TellwireTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeHttp_Reset();
    Http_InitLog((winsim::testing::Sandbox() / "logs").string() + "/", "tellwire");
    logStart_ = WholeLog().size();
  }

  static void Reply(std::string_view json) { FakeHttp_SetReply(json.data(), static_cast<int>(json.size())); }
  static std::string Body() { return FakeHttp_LastBody(); }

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
