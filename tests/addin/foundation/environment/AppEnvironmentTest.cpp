#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include <windows.h>
#include <winsim/testing.h>

#include "foundation/environment/AppEnvironment.h"

namespace {

using winsim::testing::kPerformanceFrequency;

constexpr std::int64_t kFiveMilliseconds = kPerformanceFrequency / 200;

// An updater that records the frame time of every step.
class RecordingUpdater : public CAppTimerUpdater {
 public:
  explicit RecordingUpdater(std::vector<float>* frames) : frames_(frames) {}
  void Tick(float frameSeconds) override { frames_->push_back(frameSeconds); }

 private:
  std::vector<float>* frames_;
};

TEST(AppEnvironment, FrameGate) {
  winsim::testing::SetPerformanceCounter(1000 * kPerformanceFrequency);
  CAppEnvironment environment;
  std::vector<float> frames;
  environment.SetUpdater(new RecordingUpdater(&frames));

  // The frame stopwatch starts at zero: the first callback measures from the
  // counter's origin and always makes a step.
  environment.Tick();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_NEAR(frames[0], 1000.0f, 0.01f);

  const std::size_t expected[] = {1, 1, 1, 2, 2, 2, 2, 3};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    winsim::testing::AdvancePerformanceCounter(kFiveMilliseconds);
    environment.Tick();
    EXPECT_EQ(frames.size(), expected[i]) << "callback " << i + 1 << " after the first";
  }
  // Each step passes the last timer interval, not the gathered 20 ms.
  EXPECT_NEAR(frames[1], 0.005f, 1e-6f);
  EXPECT_NEAR(frames[2], 0.005f, 1e-6f);
}

TEST(AppEnvironment, ALongIntervalStepsAtOnce) {
  winsim::testing::SetPerformanceCounter(0);
  CAppEnvironment environment;
  std::vector<float> frames;
  environment.SetUpdater(new RecordingUpdater(&frames));
  environment.Tick();  // counter at its origin: nothing gathered yet
  EXPECT_TRUE(frames.empty());
  winsim::testing::AdvancePerformanceCounter(kPerformanceFrequency / 10);
  environment.Tick();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_NEAR(frames[0], 0.1f, 1e-6f);
}

TEST(AppEnvironment, WithoutAnUpdaterTheClockStillAdvances) {
  winsim::testing::SetPerformanceCounter(kPerformanceFrequency);
  CAppEnvironment environment;
  environment.SetUpdater(nullptr);
  winsim::testing::AdvancePerformanceCounter(3 * kPerformanceFrequency);
  environment.Tick();
  EXPECT_DOUBLE_EQ(environment.GetTimeSinceStart(), 3.0);
}

TEST(AppEnvironment, FramesToSeconds) {
  CAppEnvironment environment;
  EXPECT_EQ(environment.FramesToSeconds(60), 1.0000000521540642);
  EXPECT_EQ(environment.FramesToSeconds(30), 1.0000000521540642 / 2);
  EXPECT_EQ(environment.FramesToSeconds(0), 0.0);
  const float interval = 1.0f / 60.0f;
  std::uint32_t bits = 0;
  std::memcpy(&bits, &interval, sizeof bits);
  EXPECT_EQ(bits, 0x3C888889u);
}

TEST(AppEnvironment, ClockCountsFromConstruction) {
  winsim::testing::SetPerformanceCounter(7 * kPerformanceFrequency);
  CAppEnvironment environment;
  EXPECT_DOUBLE_EQ(environment.GetClockSeconds(), 0.0);
  winsim::testing::AdvancePerformanceCounter(kPerformanceFrequency * 5 / 2);
  EXPECT_DOUBLE_EQ(environment.GetClockSeconds(), 2.5);
  EXPECT_DOUBLE_EQ(environment.GetTimeSinceStart(), 2.5);
}

TEST(AppEnvironment, ModuleStateAndUpdaterAreKept) {
  CAppEnvironment environment;
  EXPECT_EQ(environment.GetModuleState(), nullptr);
  int state = 0;
  environment.SetModuleState(&state);
  EXPECT_EQ(environment.GetModuleState(), &state);
  ASSERT_NE(environment.GetUpdater(), nullptr) << "a plain updater from the start";
}

TEST(AppEnvironment, OnePerThread) {
  CAppEnvironment* mine = &GetAppEnvironment();
  EXPECT_EQ(mine, &GetAppEnvironment());
  CAppEnvironment* other = nullptr;
  std::thread([&] { other = &GetAppEnvironment(); }).join();
  EXPECT_NE(mine, other);
}

TEST(AppEnvironment, ScreenSize) {
  winsim::testing::SetScreen(1280, 720, 96);
  const ScreenSizeF size = CAppEnvironment().GetScreenSize();
  EXPECT_EQ(size.width, 1280.0f);
  EXPECT_EQ(size.height, 720.0f);
}

}  // namespace
