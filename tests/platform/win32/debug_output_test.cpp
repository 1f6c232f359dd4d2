// OutputDebugStringA/W: the process's texts byte for byte, and one readable
// UTF-8 line per call in the machine's debug log.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "winsim/machine.h"
#include "winsim/usb_bus.h"

namespace {

// Reads the whole log afresh on every call; a log that does not exist yet gives an empty list. A
// raw line break inside a logged text would show up here as an extra line.
std::vector<std::string> LogLines() {
  std::vector<std::string> lines;
  std::ifstream file(winsim::MachineRoot() / "debug" / "output.log");
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// Uses the id of the calling thread, so it matches only lines logged by the thread that calls it.
std::string Prefix() {
  return std::to_string(GetCurrentProcessId()) + " " + std::to_string(GetCurrentThreadId()) + " ";
}

TEST(DebugOutputTest, TextsAreKeptExactlyAndLoggedOneLinePerCall) {
  winsim::testing::ClearDebugOutput();
  // The log may already hold lines, so the checks below count from this position.
  const std::size_t before = LogLines().size();
  const std::string gbk = "\xB2\xE2\xCA\xD4";  // "测试" in GBK
  OutputDebugStringA("[UKM]line\r\n\tend\x01");
  OutputDebugStringA(gbk.c_str());
  OutputDebugStringW(u"wide \u6D4B");
  OutputDebugStringA(nullptr);
  // The narrow texts keep their original bytes, GBK included, the wide one is held as UTF-8, and
  // the null pointer counts as an empty text.
  EXPECT_EQ((std::vector<std::string>{"[UKM]line\r\n\tend\x01", gbk, "wide \xE6\xB5\x8B", ""}),
            winsim::testing::DebugOutput());
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(before + 4, lines.size());
  // Control characters are written as visible escapes, which keeps a text with a line break on a
  // single log line.
  EXPECT_EQ(Prefix() + "[UKM]line\\r\\n\\tend\\x01", lines[before]);
  EXPECT_EQ(Prefix() + "\xE6\xB5\x8B\xE8\xAF\x95", lines[before + 1]) << "converted to UTF-8";
  EXPECT_EQ(Prefix() + "wide \xE6\xB5\x8B", lines[before + 2]);
  winsim::testing::ClearDebugOutput();
  EXPECT_TRUE(winsim::testing::DebugOutput().empty());
}

TEST(DebugOutputTest, LinesOfSeveralThreadsNeverMix) {
  const std::size_t before = LogLines().size();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) OutputDebugStringA(("thread " + std::to_string(t) + std::string(200, 'x')).c_str());
    });
  for (std::thread& thread : threads) thread.join();
  const std::vector<std::string> lines = LogLines();
  // 4 threads with 50 calls each add 200 lines. Every text ends in 200 x characters, so a line cut
  // into by another thread would change the count or spoil that tail.
  ASSERT_EQ(before + 200, lines.size());
  for (std::size_t i = before; i < lines.size(); ++i) EXPECT_EQ(std::string(200, 'x'), lines[i].substr(lines[i].size() - 200));
}

}  // namespace
