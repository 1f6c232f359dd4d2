// Many writers at once: no line is lost, torn or shared, and the first
// initialisation happens once however many threads race to it.
#include <barrier>
#include <regex>
#include <set>
#include <thread>

#include "RudeZedTestSupport.h"
#include "common/rudezed/HLogFile.h"
#include "common/rudezed/RudeZed.h"

namespace rudezed_test {
namespace {

// "<thread>-<line>-" followed by a filler whose length depends on both, so a
// torn or mixed line cannot pass for a whole one.
std::string LineText(int thread, int line) {
  std::string text = std::to_string(thread) + "-" + std::to_string(line) + "-";
  text.append(static_cast<std::size_t>((thread * 31 + line * 17) % 400), static_cast<char>('a' + thread % 26));
  return text;
}

void ExpectExactlyTheseLines(const fs::path& file, const std::string& middle, const std::set<std::string>& expected) {
  const std::regex stamp(R"(<\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2},)");
  std::multiset<std::string> seen;
  for (const std::string& line : ReadLines(file)) {
    ASSERT_GT(line.size(), 21u) << line;
    ASSERT_TRUE(std::regex_match(line.substr(0, 21), stamp)) << line;
    ASSERT_EQ(line.compare(21, middle.size(), middle), 0) << line;
    seen.insert(line.substr(21 + middle.size()));
  }
  EXPECT_EQ(seen.size(), expected.size());
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), expected);
}

using ConcurrentWritelogTest = LogFolderTest;

TEST_F(ConcurrentWritelogTest, MoreWritersThanBuffersNeverMixLines) {
  constexpr int kThreads = 128;  // more than the pool's 100 buffers
  constexpr int kLines = 40;
  log_init(Folder(), "many", true, 10, 2, 1);

  std::barrier start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &start] {
      start.arrive_and_wait();
      for (int n = 0; n < kLines; ++n) Writelog(LineText(t, n));
    });
  }
  for (auto& thread : threads) thread.join();

  std::set<std::string> expected;
  for (int t = 0; t < kThreads; ++t)
    for (int n = 0; n < kLines; ++n) expected.insert(LineText(t, n));
  ExpectExactlyTheseLines(First("many"), "         RudeZed,0011>Error: ", expected);
}

TEST_F(ConcurrentWritelogTest, FirstInitialisationRaceMakesOneLog) {
  constexpr int kThreads = 32;
  std::barrier start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t, &start] {
      start.arrive_and_wait();
      log_init(Folder(), "race" + std::to_string(t), true, 10, 2, 1);
      Writelog(LineText(t, 0));
    });
  }
  for (auto& thread : threads) thread.join();

  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(LogFolder())) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  std::set<std::string> expected;
  for (int t = 0; t < kThreads; ++t) expected.insert(LineText(t, 0));
  ExpectExactlyTheseLines(files[0], "         RudeZed,0011>Error: ", expected);
}

// With deferred writing the composed lines wait in the pool, so the pool can
// be filled on purpose: the writer that finds every buffer taken composes in
// its own and writes at once, and none of the waiting lines is overwritten.
TEST_F(ConcurrentWritelogTest, WriterFindingThePoolFullUsesItsOwnBuffer) {
  HLogFile log;
  ASSERT_TRUE(log.Init(Folder(), "deferred", /*writeAtOnce=*/false, 10, 2, HLogFile::kToFile));
  std::set<std::string> expected;
  for (int n = 0; n < HLogFile::kBufferCount + 1; ++n) {
    log.Write(4, "pool", 7, LineText(1, n).c_str());
    expected.insert(LineText(1, n));
  }
  log.WriteCompleteBuffers();
  ExpectExactlyTheseLines(First("deferred"), "            pool,0007>Error: ", expected);
}

TEST_F(ConcurrentWritelogTest, DeferredThreadWritesWaitingLinesWhenStopped) {
  std::set<std::string> expected;
  {
    HLogFile log;
    ASSERT_TRUE(log.Init(Folder(), "drain", /*writeAtOnce=*/false, 10, 2, HLogFile::kToFile));
    EXPECT_TRUE(log.IsStarted());
    for (int n = 0; n < 10; ++n) {
      log.Write(2, "drain", 1, LineText(2, n).c_str());
      expected.insert(LineText(2, n));
    }
  }  // the thread writes what waits before it ends
  ExpectExactlyTheseLines(First("drain"), "           drain,0001>Info: ", expected);
}

}  // namespace
}  // namespace rudezed_test
