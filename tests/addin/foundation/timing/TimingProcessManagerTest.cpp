/*
 * Tests delayed tasks against a simulated performance counter, so no test waits for real time. A
 * task goes in with a delay, gets a due time on the application clock, and runs in the first tick
 * that finds it due, after which it is destroyed. Most tests use a manager of their own; the last
 * two go through the one that belongs to the thread. Beyond plain timing they cover tasks that add
 * events, throw, or tick the manager again from inside a tick.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>
#include <winsim/testing.h>

#include "foundation/environment/AppEnvironment.h"
#include "foundation/logging/LogManager.h"
#include "foundation/timing/TimingProcessManager.h"
#include "test_environment.h"

namespace {

namespace fs = std::filesystem;
using namespace async_item_state;

// Drives the performance counter so that the calling thread's application
// clock reads the given seconds.
void SetAppClock(double seconds) {
  static const std::int64_t origin = [] {
    constexpr std::int64_t kProbe = 1'000 * winsim::testing::kPerformanceFrequency;
    winsim::testing::SetPerformanceCounter(kProbe);
    const double now = GetAppEnvironment().GetClockSeconds();
    return kProbe - std::llround(now * winsim::testing::kPerformanceFrequency);
  }();
  winsim::testing::SetPerformanceCounter(origin + std::llround(seconds * winsim::testing::kPerformanceFrequency));
}

// A delay of zero or less runs the task inside AddTimingEvent, stores nothing and answers 0, so 0
// never names a waiting event. Stored events count from 1 and stay pending because no tick has
// committed them yet.
TEST(TimingEvents, ZeroDelayRunsAtOnceOthersGetIds) {
  SetAppClock(1.0);
  CTimingProcessManagerImpl manager;
  int runs = 0;
  EXPECT_EQ(manager.AddTimingEvent([&] { ++runs; }, 0.0f), 0);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(manager.AddTimingEvent([&] { ++runs; }, -2.0f), 0);
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(manager.Events().Snapshot().empty());

  EXPECT_EQ(manager.AddTimingEvent([&] { ++runs; }, 1.0f), 1);
  EXPECT_EQ(manager.AddTimingEvent([&] { ++runs; }, 1.0f), 2);
  EXPECT_EQ(runs, 2);
  for (const auto& [event, state] : manager.Events().Snapshot()) {
    EXPECT_EQ(state, kPendingAdd);
    // Added at 1.0 with a delay of 1.0.
    EXPECT_FLOAT_EQ(event->dueTime, 2.0f);
  }
}

TEST(TimingEvents, RunsOnceWhenDue) {
  SetAppClock(10.0);
  CTimingProcessManagerImpl manager;
  int runs = 0;
  manager.AddTimingEvent([&] { ++runs; }, 0.5f);

  // The event is due at 10.5: 10.49 is too early and 10.5 itself counts as due. The six ticks
  // report only 0.1 seconds between them, so it is the clock, not the tick's argument, that
  // decides.
  const double clock[] = {10.0, 10.25, 10.49, 10.5, 10.6, 20.0};
  const int expected[] = {0, 0, 0, 1, 1, 1};
  for (std::size_t i = 0; i < std::size(clock); ++i) {
    SetAppClock(clock[i]);
    manager.TickTimingEvents(1.0f / 60);
    EXPECT_EQ(runs, expected[i]) << "at " << clock[i];
  }
  EXPECT_TRUE(manager.Events().Snapshot().empty()) << "the event that ran is destroyed";
}

TEST(TimingEvents, EventsAddedDuringATickWaitForTheNext) {
  SetAppClock(5.0);
  CTimingProcessManagerImpl manager;
  std::vector<std::string> order;
  manager.AddTimingEvent(
      [&] {
        order.push_back("first");
        manager.AddTimingEvent([&] { order.push_back("later"); }, 0.001f);
        // Lost in single precision: due at once, yet still not in this tick.
        manager.AddTimingEvent([&] { order.push_back("due at once"); }, 1e-7f);
      },
      0.1f);
  SetAppClock(6.0);
  manager.TickTimingEvents(0.0f);
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));
  manager.TickTimingEvents(0.0f);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "due at once"}));
  SetAppClock(6.01);
  manager.TickTimingEvents(0.0f);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "due at once", "later"}));
}

TEST(TimingEvents, EventsDueAtTheSameTickAllRun) {
  SetAppClock(3.0);
  CTimingProcessManagerImpl manager;
  int runs = 0;
  // Due from 3.25 to 3.45 in steps of 0.05, all before the tick at 3.5; the late one is due at 5.0
  // and is the single event left.
  for (int i = 0; i < 5; ++i) manager.AddTimingEvent([&] { ++runs; }, 0.25f + 0.05f * i);
  int late = 0;
  manager.AddTimingEvent([&] { ++late; }, 2.0f);
  SetAppClock(3.5);
  manager.TickTimingEvents(0.0f);
  EXPECT_EQ(runs, 5);
  EXPECT_EQ(late, 0);
  EXPECT_EQ(manager.Events().Snapshot().size(), 1u);
}

// Joins every file in the folder, so the caller need not know the log's name. Directory order is
// unspecified, which makes the result fit for substring searches only.
std::string ReadLogs(const fs::path& folder) {
  std::string all;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    all.append(std::istreambuf_iterator<char>(in), {});
  }
  return all;
}

TEST(TimingEvents, AThrowingTaskIsLoggedAndDropped) {
  const fs::path logFolder = winsim::testing::Sandbox() / "timing-log";
  fs::create_directories(logFolder);
  // Opened before the tick, on the same thread, so that the failures end up in this test's own
  // folder.
  GetThreadLogManager().OpenLogFile(logFolder.string(), "PAVO18");

  SetAppClock(2.0);
  CTimingProcessManagerImpl manager;
  int runs = 0;
  manager.AddTimingEvent([&] { ++runs; }, 0.5f);
  // The braces and the %s must reach the log unchanged, which shows that the message is not used
  // as a format string. The next task throws an int, which has no message and is logged as an
  // unknown exception.
  manager.AddTimingEvent([] { throw std::runtime_error("document {0} went away %s"); }, 0.5f);
  manager.AddTimingEvent([] { throw 42; }, 0.5f);
  manager.AddTimingEvent([&] { ++runs; }, 0.5f);
  SetAppClock(3.0);
  EXPECT_NO_THROW(manager.TickTimingEvents(0.0f));
  EXPECT_EQ(runs, 2) << "the tick goes on with the other events";
  EXPECT_TRUE(manager.Events().Snapshot().empty()) << "failed events are dropped, not left in use";

  // A second tick shows that neither the failed events nor the finished ones run again.
  manager.TickTimingEvents(0.0f);
  EXPECT_EQ(runs, 2);

  const std::string log = ReadLogs(logFolder);
  EXPECT_NE(log.find("document {0} went away %s"), std::string::npos) << log;
  EXPECT_NE(log.find("unknown exception"), std::string::npos) << log;
}

TEST(TimingEvents, ATaskThatTicksAgainInsideTheWalk) {
  // A task that runs a modal loop lets the host's timer tick again while the
  // outer walk still holds a snapshot of events the inner tick destroys.
  SetAppClock(1.0);
  CTimingProcessManagerImpl manager;
  // Slot 0 stands for the pumping event and is never counted, so the counted events start at slot
  // 1.
  std::vector<int> runs(1, 0);
  const std::int32_t pumpingId = manager.AddTimingEvent([&] { manager.TickTimingEvents(0.0f); }, 0.5f);
  // The walk yields event pointers, so the id is turned into a pointer once, to compare positions
  // in it.
  auto pumpingEvent = [&] {
    for (const auto& [event, state] : manager.Events().Snapshot())
      if (event->id == pumpingId) return event;
    return static_cast<CTimingProcessManagerImpl::TimingEvent*>(nullptr);
  }();
  ASSERT_NE(pumpingEvent, nullptr);
  // Add events until at least one lies after the pumping one in the walk.
  for (int i = 0; i < 1000 && manager.Events().Snapshot().rbegin()->first == pumpingEvent; ++i) {
    const std::size_t slot = runs.size();
    runs.push_back(0);
    // Captures the index rather than an element's address, because later push_back calls may move
    // the vector's storage.
    manager.AddTimingEvent([&runs, slot] { ++runs[slot]; }, 0.5f);
  }
  for (int i = 0; i < 4; ++i) {
    const std::size_t slot = runs.size();
    runs.push_back(0);
    manager.AddTimingEvent([&runs, slot] { ++runs[slot]; }, 0.5f);
  }
  ASSERT_NE(manager.Events().Snapshot().rbegin()->first, pumpingEvent);

  SetAppClock(2.0);
  // The inner tick must pass over the pumping event, which is in use, and run the other due ones.
  // Back in the outer walk, the snapshot still lists events that are now destroyed, and these must
  // be skipped without being read. A count of 2 would mean an event ran in both ticks, 0 that it
  // was lost.
  manager.TickTimingEvents(0.0f);
  for (std::size_t slot = 1; slot < runs.size(); ++slot) EXPECT_EQ(runs[slot], 1) << "event " << slot;
  EXPECT_TRUE(manager.Events().Snapshot().empty());
}

TEST(TimingEvents, OneManagerPerThread) {
  CTimingProcessManagerImpl* mine = &GetThreadTimingManager();
  EXPECT_EQ(mine, &GetThreadTimingManager());
  CTimingProcessManagerImpl* other = nullptr;
  std::thread([&] { other = &GetThreadTimingManager(); }).join();
  // Only addresses are compared, since the other thread has ended; this thread's manager still
  // exists, so its address cannot have been reused.
  EXPECT_NE(mine, other);
}

TEST(TimingEvents, ThePlainUpdaterRunsTheThreadsDueEvents) {
  SetAppClock(50.0);
  int runs = 0;
  GetThreadTimingManager().AddTimingEvent([&] { ++runs; }, 0.25f);
  SetAppClock(51.0);
  // The updater is given no manager and finds the calling thread's own. The event is due at 50.25
  // and the clock reads 51, so it runs although the tick reports only 0.02 seconds.
  CAppTimerUpdater().Tick(0.02f);
  EXPECT_EQ(runs, 1);
}

}  // namespace
