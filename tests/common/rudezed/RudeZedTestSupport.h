// A fresh log folder per test and a clock the test drives.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/rudezed/RudeZedProcessLog.h"
#include "test_environment.h"

namespace rudezed_test {

namespace fs = std::filesystem;

inline std::atomic<std::int64_t> g_now{1700000000};
inline std::int64_t FakeClock() { return g_now.load(); }

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline std::vector<std::string> ReadLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "<date time,<source>,<line>>" of a clock value, as the log lays it out.
inline std::string ExpectedStamp(std::int64_t seconds) {
  std::tm local{};
  const std::time_t t = static_cast<std::time_t>(seconds);
  localtime_r(&t, &local);
  char text[64];
  std::strftime(text, sizeof text, "<%Y-%m-%d %H:%M:%S,", &local);
  return text;
}

class LogFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rudezed::ResetProcessLogForTesting();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = winsim::testing::Sandbox() / "rudezed" / (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    g_now = 1700000000;
  }
  void TearDown() override { rudezed::ResetProcessLogForTesting(); }

  // The folder handed to log_init, with its trailing separator.
  std::string Folder() const { return root_.string() + "/"; }
  fs::path LogFolder() const { return root_ / "log"; }
  fs::path First(const std::string& name) const { return LogFolder() / (name + "_01.log"); }
  fs::path Second(const std::string& name) const { return LogFolder() / (name + "_02.log"); }

  // Drives the process log's clock from g_now (after log_init made it).
  static void UseFakeClock() {
    ASSERT_NE(rudezed::ProcessLog(), nullptr);
    rudezed::ProcessLog()->SetClock(&FakeClock);
  }

  fs::path root_;
};

}  // namespace rudezed_test
