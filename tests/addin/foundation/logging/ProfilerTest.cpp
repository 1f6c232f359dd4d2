// Step timers and their lines in the add-in's log. The performance counter
// is the stand-in's, driven by the test.
#include <regex>
#include <thread>

#include <windows.h>
#include <winsim/testing.h>

#include "RudeZedTestSupport.h"
#include "foundation/logging/LogManager.h"
#include "foundation/logging/PerformanceProfiler.h"

namespace rudezed_test {
namespace {

class ProfilerTest : public LogFolderTest {
 protected:
  void SetUp() override {
    LogFolderTest::SetUp();
    GetThreadLogManager().OpenLogFile(root_.string(), "PAVO18");
    winsim::testing::SetPerformanceCounter(0);
  }
  void TearDown() override {
    winsim::testing::UseRealPerformanceCounter();
    LogFolderTest::TearDown();
  }

  static void AdvanceSeconds(double seconds) {
    winsim::testing::AdvancePerformanceCounter(
        static_cast<std::int64_t>(seconds * winsim::testing::kPerformanceFrequency));
  }

  // The text of each line after spdlog's prefix and the "[source line] ".
  std::vector<std::string> Messages() const {
    static const std::regex line(R"(.*\] \[info\] \[PerformanceProfiler (\d+)\] (.*))");
    std::vector<std::string> messages;
    for (const auto& entry : fs::directory_iterator(root_)) {
      for (const std::string& text : ReadLines(entry.path())) {
        std::smatch match;
        messages.push_back(std::regex_match(text, match, line) ? match[1].str() + " " + match[2].str() : text);
      }
    }
    return messages;
  }

  PerformanceProfiler profiler_;
};

TEST_F(ProfilerTest, StartStartStopCountsFromTheSecondStart) {
  profiler_.Start("OnSealing");
  AdvanceSeconds(2.0);
  profiler_.Start("OnSealing");
  AdvanceSeconds(0.5);
  profiler_.Stop("OnSealing");

  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "84 Profiler Start - Name: [OnSealing]",
                            "84 Profiler Start - Name: [OnSealing]",
                            "93 Profiler Stop - Name: [OnSealing], TimeElapsed: [0.500000]",
                        }));
  const auto* timer = profiler_.FindTimer("OnSealing");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->state, PerformanceProfiler::kIdle);
  EXPECT_FLOAT_EQ(timer->elapsed, 0.5f);
}

TEST_F(ProfilerTest, StopWithoutStartWritesNothingAndLeavesAnIdleTimer) {
  profiler_.Stop("OpenDoc");
  profiler_.Stop("OpenDoc");
  EXPECT_TRUE(Messages().empty());
  const auto* timer = profiler_.FindTimer("OpenDoc");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->state, PerformanceProfiler::kIdle);
  EXPECT_EQ(timer->elapsed, 0.0f);
}

TEST_F(ProfilerTest, SecondStopOfOneRunWritesNothing) {
  profiler_.Start("OpenDoc");
  AdvanceSeconds(1.25);
  profiler_.Stop("OpenDoc");
  profiler_.Stop("OpenDoc");
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "84 Profiler Start - Name: [OpenDoc]",
                            "93 Profiler Stop - Name: [OpenDoc], TimeElapsed: [1.250000]",
                        }));
}

TEST_F(ProfilerTest, NamesAreTimedApartAndOutsideTextStaysText) {
  profiler_.Start("Dialog {} %s");
  profiler_.Start("OpenDoc");
  AdvanceSeconds(1.0);
  profiler_.Stop("OpenDoc");
  EXPECT_EQ(profiler_.FindTimer("Dialog {} %s")->state, PerformanceProfiler::kRunning);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "84 Profiler Start - Name: [Dialog {} %s]",
                            "84 Profiler Start - Name: [OpenDoc]",
                            "93 Profiler Stop - Name: [OpenDoc], TimeElapsed: [1.000000]",
                        }));
}

TEST_F(ProfilerTest, ThreadProfilerIsOnePerThread) {
  PerformanceProfiler* mine = &GetPerformanceProfiler();
  EXPECT_EQ(&GetPerformanceProfiler(), mine);
  PerformanceProfiler* other = nullptr;
  std::thread([&other] { other = &GetPerformanceProfiler(); }).join();
  EXPECT_NE(other, mine);
}

}  // namespace
}  // namespace rudezed_test
