#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include <windows.h>

#include "RecordingDelegate.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/timing/AsyncContainer.h"
#include "ui/input/InputManager.h"

namespace {

using Log = std::vector<std::string>;

// Every test runs in its own process, so the thread's manager starts fresh;
// the fixture still drains it so that a test sees only its own events.
class InputManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = GetThreadInputManager();
    manager->SetEnabled(true);
    manager->Tick(0.0f);
  }
  CWLInputManager* manager = nullptr;
  Log log;
};

TEST_F(InputManagerTest, OneManagerPerThread) {
  EXPECT_EQ(manager, GetThreadInputManager());
  CWLInputManager* other = nullptr;
  std::thread([&] { other = GetThreadInputManager(); }).join();
  EXPECT_NE(other, manager);
}

TEST_F(InputManagerTest, TickWithoutDelegatesEmptiesTheQueue) {
  manager->PostLeftButtonDown({1, 1});
  manager->PostPointerMove({2, 2});
  EXPECT_EQ(manager->GetQueuedEventCount(), 2u);
  manager->Tick(1.0f / 60);
  EXPECT_EQ(manager->GetQueuedEventCount(), 0u);
}

TEST_F(InputManagerTest, DisabledManagerDropsThePagesPostsOnly) {
  manager->SetEnabled(false);
  manager->PostLeftButtonDown({1, 1});
  manager->PostRightButtonDown({1, 1});
  manager->PostLeftButtonUp({1, 1});
  manager->PostRightButtonUp({1, 1});
  manager->PostPointerMove({1, 1});
  EXPECT_EQ(manager->GetQueuedEventCount(), 0u);
  manager->PostPointerEvent(PointerLeftDown, {1, 1});
  EXPECT_EQ(manager->GetQueuedEventCount(), 1u);
}

TEST_F(InputManagerTest, RegistrationTakesEffectAtTheNextTick) {
  RecordingDelegate a("A", RectF(0, 0, 100, 100), &log);
  EXPECT_EQ(manager->GetDelegateState(&a), async_item_state::kPendingAdd);
  manager->Tick(0.0f);
  EXPECT_EQ(manager->GetDelegateState(&a), async_item_state::kActive);
}

TEST_F(InputManagerTest, EventsReachEveryActiveDelegateInPostingOrder) {
  RecordingDelegate a("A", RectF(0, 0, 100, 100), &log);
  RecordingDelegate b("B", RectF(0, 0, 100, 100), &log);
  manager->Tick(0.0f);
  manager->PostPointerMove({10, 10});
  manager->PostLeftButtonDown({10, 10});
  manager->PostLeftButtonUp({10, 10});
  manager->Tick(0.0f);
  // Within one event the order is the registry's (by address); across events
  // the posting order holds for each delegate.
  Log onlyA;
  Log onlyB;
  for (const std::string& line : log) (line[0] == 'A' ? onlyA : onlyB).push_back(line.substr(2));
  const Log expected = {"enter(10,10;10,10)", "press(10,10)", "release(10,10)", "click(10,10)"};
  EXPECT_EQ(onlyA, expected);
  EXPECT_EQ(onlyB, expected);
}

TEST_F(InputManagerTest, UnknownKindsAndRightButtonsReachNoListener) {
  RecordingDelegate a("A", RectF(0, 0, 100, 100), &log);
  manager->Tick(0.0f);
  manager->PostPointerEvent(7, {10, 10});
  manager->PostRightButtonDown({10, 10});
  manager->PostRightButtonUp({10, 10});
  manager->Tick(0.0f);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(manager->GetQueuedEventCount(), 0u);
  EXPECT_FALSE(a.IsPressed());
}

TEST_F(InputManagerTest, DelegateRegisteredDuringDeliveryWaitsForTheNextTick) {
  RecordingDelegate a("A", RectF(0, 0, 100, 100), &log);
  manager->Tick(0.0f);
  std::unique_ptr<RecordingDelegate> late;
  a.AddPressListener("spawn", [&](const Vector2f&) {
    if (!late) late = std::make_unique<RecordingDelegate>("L", RectF(0, 0, 100, 100), &log);
  });
  manager->PostLeftButtonDown({5, 5});
  manager->PostLeftButtonUp({5, 5});
  manager->Tick(0.0f);
  ASSERT_TRUE(late);
  for (const std::string& line : log) EXPECT_NE(line[0], 'L') << line;
  EXPECT_EQ(manager->GetDelegateState(late.get()), async_item_state::kPendingAdd);

  log.clear();
  manager->PostLeftButtonDown({6, 6});
  manager->Tick(0.0f);
  EXPECT_NE(std::find(log.begin(), log.end(), "L:press(6,6)"), log.end());
}

// A listener takes another delegate out while an event is being delivered:
// by unregistering it or by destroying it outright. Either way the other
// one hears nothing more, not even the rest of this Tick's events, and its
// entry is gone when the Tick ends.
TEST_F(InputManagerTest, DelegateTakenOutDuringDeliveryHearsNothingMore) {
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "unregistered");
    log.clear();
    auto a = std::make_unique<RecordingDelegate>("A", RectF(0, 0, 100, 100), &log);
    auto b = std::make_unique<RecordingDelegate>("B", RectF(0, 0, 100, 100), &log);
    manager->Tick(0.0f);
    RecordingDelegate* const bAddress = b.get();
    auto takeOut = [&](RecordingDelegate* other) {
      return [&, other](const Vector2f&) {
        if (destroy) {
          if (other == bAddress) b.reset(); else a.reset();
        } else {
          manager->UnregisterDelegate(other);
        }
      };
    };
    // Whichever of the two is called first takes the other out.
    a->AddPressListener("takeOut", takeOut(b.get()));
    b->AddPressListener("takeOut", takeOut(a.get()));
    manager->PostLeftButtonDown({5, 5});
    manager->PostLeftButtonUp({5, 5});
    manager->PostPointerMove({7, 7});
    manager->Tick(0.0f);
    ASSERT_FALSE(log.empty());
    const char survivor = log.front()[0];
    for (const std::string& line : log) EXPECT_EQ(line[0], survivor) << line;
    EXPECT_EQ(log.size(), 4u);  // press, release, click and enter of the survivor only
    if (!destroy) {
      RecordingDelegate* gone = survivor == 'A' ? b.get() : a.get();
      EXPECT_EQ(manager->GetDelegateState(gone), 0);
    }
    a.reset();
    b.reset();
    manager->Tick(0.0f);
  }
}

TEST_F(InputManagerTest, UnregisteredThenRegisteredAgainStaysPendingAdd) {
  RecordingDelegate a("A", RectF(0, 0, 100, 100), &log);
  manager->Tick(0.0f);
  manager->UnregisterDelegate(&a);
  manager->RegisterDelegate(&a);
  EXPECT_EQ(manager->GetDelegateState(&a), async_item_state::kPendingAdd);
  manager->PostLeftButtonDown({5, 5});
  manager->Tick(0.0f);  // committed first, so it hears this Tick's press
  EXPECT_EQ(manager->GetDelegateState(&a), async_item_state::kActive);
  EXPECT_EQ(log, Log{"A:press(5,5)"});
}

TEST_F(InputManagerTest, EventPostedByAListenerIsDeliveredInTheSameTick) {
  RecordingDelegate a("A", RectF(0, 0, 100, 100), &log);
  manager->Tick(0.0f);
  a.AddPressListener("echo", [&](const Vector2f& p) { manager->PostLeftButtonUp(p); });
  manager->PostLeftButtonDown({5, 5});
  manager->Tick(0.0f);
  EXPECT_EQ(log, (Log{"A:press(5,5)", "A:release(5,5)", "A:click(5,5)"}));
  EXPECT_EQ(manager->GetQueuedEventCount(), 0u);
}

TEST_F(InputManagerTest, BroadcastTextSkipsADelegateDestroyedByAnEarlierOne) {
  auto a = std::make_unique<RecordingDelegate>("A", RectF(0, 0, 1, 1), &log);
  auto b = std::make_unique<RecordingDelegate>("B", RectF(0, 0, 1, 1), &log);
  RecordingDelegate pending("P", RectF(0, 0, 1, 1), &log);
  manager->Tick(0.0f);
  manager->RegisterDelegate(&pending);  // pending add: not active, hears nothing
  a->onText = [&] { b.reset(); };
  b->onText = [&] { a.reset(); };
  manager->BroadcastText("hello", 42);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log.front().substr(1), ":text(hello,42)");
  CWLInputDelegate* survivor = a ? static_cast<CWLInputDelegate*>(a.get()) : b.get();
  EXPECT_EQ(manager->GetDelegateState(survivor), async_item_state::kActive);
}

TEST_F(InputManagerTest, TheFrameStepDeliversTheQueuedEvents) {
  RecordingDelegate a("A", RectF(0, 0, 100, 100), &log);
  manager->PostLeftButtonDown({5, 5});
  CAppTimerUpdater updater;
  updater.Tick(1.0f / 60);  // commits the delegate, then delivers
  EXPECT_EQ(log, Log{"A:press(5,5)"});
  EXPECT_EQ(manager->GetQueuedEventCount(), 0u);
}

// The pages post the screen point of a mouse message; a pointer captured
// left of or above the window has negative client coordinates.
TEST_F(InputManagerTest, MessageCoordinatesAreSigned) {
  HWND window = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 100, 200, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  RecordingDelegate a("A", RectF(0, 0, 400, 400), &log);
  manager->Tick(0.0f);
  struct Row {
    int x, y;
    const char* expected;
  };
  const Row rows[] = {{-5, -7, "A:press(95,193)"}, {10, 20, "A:press(110,220)"}, {-100, 0, "A:press(0,200)"}};
  for (const Row& row : rows) {
    log.clear();
    const LPARAM lParam = MAKELPARAM(static_cast<WORD>(row.x), static_cast<WORD>(row.y));
    EXPECT_TRUE(ui::PostPointerMessage(window, WM_LBUTTONDOWN, lParam));
    manager->Tick(0.0f);
    EXPECT_EQ(log, Log{row.expected}) << row.x << "," << row.y;
  }
  EXPECT_FALSE(ui::PostPointerMessage(window, WM_KEYDOWN, 0));
  DestroyWindow(window);
}

}  // namespace
