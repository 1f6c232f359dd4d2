// The add-in's diagnostic log: its file names, its lines, and the threads
// whose lines are dropped.
#include <algorithm>
#include <cstdlib>
#include <regex>
#include <thread>

#include <spdlog/spdlog.h>
#include <windows.h>

#include "RudeZedTestSupport.h"
#include "foundation/logging/LogManager.h"

namespace rudezed_test {
namespace {

struct LogFileName {
  std::string time;
  unsigned long pid = 0;
  unsigned long tid = 0;
  long sequence = -1;
};

class FileLoggerTest : public LogFolderTest {
 protected:
  // Each test gets its own manager (the thread's one keeps its sequence).
  CLogManagerImpl manager_;

  std::vector<fs::path> LogFiles() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(root_)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }

  static LogFileName Parse(const fs::path& file) {
    static const std::regex pattern(R"(PAVO18_(\d{14})_(\d+)_(\d+)_(\d+)\.log)");
    std::smatch match;
    const std::string name = file.filename().string();
    LogFileName parsed;
    if (!std::regex_match(name, match, pattern)) return parsed;
    parsed.time = match[1];
    parsed.pid = std::stoul(match[2]);
    parsed.tid = std::stoul(match[3]);
    parsed.sequence = std::stol(match[4]);
    return parsed;
  }

  // The file's lines after spdlog's default prefix, with the level name.
  std::vector<std::string> Bodies(const fs::path& file) const {
    // Only the prefix goes through the regex: std::regex recurses per
    // character and overflows the stack on the long lines some tests write.
    static const std::regex prefix(R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\] \[[^\]]+\] (?=\[\w+\] ))");
    std::vector<std::string> bodies;
    for (const std::string& line : ReadLines(file)) {
      std::smatch match;
      if (std::regex_search(line, match, prefix, std::regex_constants::match_continuous)) {
        bodies.push_back(line.substr(match.length(0)));
      } else {
        bodies.push_back("unexpected line: " + line);
      }
    }
    return bodies;
  }
};

TEST_F(FileLoggerTest, FileIsNamedAfterTimeProcessThreadAndSequence) {
  const std::time_t before = std::time(nullptr);
  manager_.OpenLogFile(root_.string(), "PAVO18");
  const std::time_t after = std::time(nullptr);
  ASSERT_NE(manager_.GetLogger(), nullptr);

  const auto files = LogFiles();
  ASSERT_EQ(files.size(), 1u);
  const LogFileName name = Parse(files[0]);
  EXPECT_EQ(name.pid, GetCurrentProcessId());
  EXPECT_EQ(name.tid, GetCurrentThreadId());
  EXPECT_EQ(name.sequence, 0);
  char low[16], high[16];
  std::tm t{};
  std::strftime(low, sizeof low, "%Y%m%d%H%M%S", localtime_r(&before, &t));
  std::strftime(high, sizeof high, "%Y%m%d%H%M%S", localtime_r(&after, &t));
  EXPECT_GE(name.time, low);
  EXPECT_LE(name.time, high);
}

TEST_F(FileLoggerTest, SecondOpenWithinOneSecondTakesTheNextSequence) {
  // The clock may tick between two opens; try until a pair lands in one second.
  for (int attempt = 0; attempt < 5; ++attempt) {
    fs::remove_all(root_);
    fs::create_directories(root_);
    CLogManagerImpl manager;
    manager.OpenLogFile(root_.string(), "PAVO18");
    manager.OpenLogFile(root_.string(), "PAVO18");
    const auto files = LogFiles();
    ASSERT_EQ(files.size(), 2u);
    const LogFileName first = Parse(files[0]);
    const LogFileName second = Parse(files[1]);
    if (first.time != second.time) continue;
    EXPECT_EQ(first.sequence, 0);
    EXPECT_EQ(second.sequence, 1);
    return;
  }
  FAIL() << "no two opens within one second";
}

struct LevelCase {
  int level;
  const char* spdlogLevel;
};

class FileLoggerLevelTest : public FileLoggerTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(FileLoggerLevelTest, LevelPicksTheSpdlogLevel) {
  manager_.OpenLogFile(root_.string(), "PAVO18");
  WriteLogLine(&manager_, GetParam().level, "Bridge.cpp", 42, "value %d", 7);
  const auto bodies = Bodies(LogFiles().at(0));
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0], std::string("[") + GetParam().spdlogLevel + "] [Bridge.cpp 42] value 7");
}

INSTANTIATE_TEST_SUITE_P(Levels, FileLoggerLevelTest,
                         ::testing::Values(LevelCase{1, "debug"}, LevelCase{2, "info"}, LevelCase{4, "warning"},
                                           LevelCase{3, "error"}, LevelCase{0, "error"}, LevelCase{8, "error"},
                                           LevelCase{-1, "error"}),
                         [](const auto& info) {
                           return "Level" + std::string(info.param.level < 0 ? "Minus" : "") +
                                  std::to_string(std::abs(info.param.level));
                         });

TEST_F(FileLoggerTest, BracesAndPercentSignsInTextStayAsTheyAre) {
  manager_.OpenLogFile(root_.string(), "PAVO18");
  const std::string deviceName = "Key {0} {:>10} {} %s";
  WriteLogLine(&manager_, 2, "Device.cpp", 1, "device [%s]", deviceName.c_str());
  WriteLogLine(&manager_, 2, "Device.cpp", 2, "literal {} in the format");
  const auto bodies = Bodies(LogFiles().at(0));
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0], "[info] [Device.cpp 1] device [Key {0} {:>10} {} %s]");
  EXPECT_EQ(bodies[1], "[info] [Device.cpp 2] literal {} in the format");
}

TEST_F(FileLoggerTest, LongTextIsWrittenWhole) {
  manager_.OpenLogFile(root_.string(), "PAVO18");
  const std::string text(10000, 'z');
  WriteLogLine(&manager_, 2, "Long.cpp", 3, "%s", text.c_str());
  const auto bodies = Bodies(LogFiles().at(0));
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0], "[info] [Long.cpp 3] " + text);
}

TEST_F(FileLoggerTest, EveryLineIsOnDiskAtOnce) {
  manager_.OpenLogFile(root_.string(), "PAVO18");
  for (int n = 0; n < 3; ++n) {
    WriteLogLine(&manager_, 2, "Flush.cpp", n, "line %d", n);
    EXPECT_EQ(Bodies(LogFiles().at(0)).size(), static_cast<std::size_t>(n + 1));
  }
}

TEST_F(FileLoggerTest, ManagerWithoutFileDropsLines) {
  WriteLogLine(&manager_, 2, "None.cpp", 1, "nowhere");
  WriteLogLine(nullptr, 2, "None.cpp", 1, "nowhere");
  { std::ofstream(root_ / "blocker") << "a file where a folder should be"; }
  manager_.OpenLogFile((root_ / "blocker" / "Log").string(), "PAVO18");  // "Failed opening file ..."
  EXPECT_EQ(manager_.GetLogger(), nullptr);
  WriteLogLine(&manager_, 2, "None.cpp", 1, "still nowhere");
  EXPECT_EQ(LogFiles(), std::vector<fs::path>{root_ / "blocker"});
}

TEST_F(FileLoggerTest, OtherThreadsHaveTheirOwnManagerWithoutFile) {
  GetThreadLogManager().OpenLogFile(root_.string(), "PAVO18");
  CLogManagerImpl* uiThreadManager = &GetThreadLogManager();
  std::thread worker([uiThreadManager] {
    EXPECT_NE(&GetThreadLogManager(), uiThreadManager);
    EXPECT_EQ(GetThreadLogManager().GetLogger(), nullptr);
    WriteLogLine(&GetThreadLogManager(), 2, "Worker.cpp", 1, "dropped");
  });
  worker.join();
  WriteLogLine(&GetThreadLogManager(), 2, "Ui.cpp", 1, "kept");
  EXPECT_EQ(Bodies(LogFiles().at(0)), std::vector<std::string>{"[info] [Ui.cpp 1] kept"});
}

TEST_F(FileLoggerTest, LoggerIsNotRegisteredWithSpdlog) {
  manager_.OpenLogFile(root_.string(), "PAVO18");
  ASSERT_NE(manager_.GetLogger(), nullptr);
  EXPECT_EQ(spdlog::get(manager_.GetLogger()->name()), nullptr);
}

}  // namespace
}  // namespace rudezed_test
