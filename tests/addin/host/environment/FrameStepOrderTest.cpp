// The frame step of the add-in's timer: the page registry first, then the
// pointer input, then the timing events, each once per step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>
#include <winsim/testing.h>

#include "foundation/environment/AppEnvironment.h"
#include "foundation/timing/TimingProcessManager.h"
#include "ui/input/InputDelegate.h"
#include "ui/input/InputManager.h"
#include "ui/pages/UIPageManager.h"
#include "ui/pages/WLBaseUIPage.h"

namespace {

// Its Update stands for the page part of the step: it just notes that it was reached.
class StepPage : public CWLBaseUIPage {
 public:
  explicit StepPage(std::vector<std::string>& steps) : CWLBaseUIPage(901, "step"), steps_(steps) {}
  void Update(float) override { steps_.push_back("pages"); }

 private:
  std::vector<std::string>& steps_;
};

// Says yes to each hit test, so whether a press lands depends on the bounds alone.
class StepDelegate : public CWLInputDelegate {
 public:
  bool IsHitTestable() override { return true; }
  bool IsHitTestAllowed() override { return true; }
  bool ReservedQuery() override { return false; }
  // The press at (10, 10) in the test falls inside this 100 by 100 square.
  void GetBounds(RectF& bounds) override { bounds = RectF(0.0f, 0.0f, 100.0f, 100.0f); }
};

TEST(FrameStep, PagesThenInputThenTimingEvents) {
  // Time stands still unless the test moves it, so the timing event cannot come due early.
  winsim::testing::SetPerformanceCounter(0);
  std::vector<std::string> steps;
  StepPage page(steps);
  GetThreadPageRegistry()->AddPage(&page);
  StepDelegate pointer;
  pointer.AddPressListener("step", [&](const Vector2f&) { steps.push_back("input"); });
  GetThreadInputManager()->RegisterDelegate(&pointer);
  GetThreadTimingManager().AddTimingEvent([&] { steps.push_back("timing"); }, 0.001f);

  // One whole frequency is one second, far beyond the event's 0.001 delay.
  winsim::testing::AdvancePerformanceCounter(winsim::testing::kPerformanceFrequency);
  // The press is posted before the tick but handled within it; otherwise "input" would come ahead
  // of "pages".
  GetThreadInputManager()->PostLeftButtonDown(Vector2f(10.0f, 10.0f));
  CAppTimerUpdater().Tick(1.0f / 60.0f);
  // Comparing the whole list checks the order and also that no part ran twice.
  EXPECT_EQ(steps, (std::vector<std::string>{"pages", "input", "timing"}));

  // The delegate and the page live on this stack, and the thread's managers keep plain pointers to
  // them, so both are taken out before they are destroyed.
  GetThreadInputManager()->UnregisterDelegate(&pointer);
  GetThreadPageRegistry()->RemovePage(&page);
  CAppTimerUpdater().Tick(1.0f / 60.0f);
}

}  // namespace
