// The chain of per-frame services the plain timer updater runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/environment/AppEnvironment.h"
#include "foundation/environment/FrameServices.h"

namespace {

std::vector<std::string> g_steps;

void First(float frameSeconds) { g_steps.push_back("first " + std::to_string(frameSeconds).substr(0, 4)); }
void Second(float) { g_steps.push_back("second"); }
void Late(float) { g_steps.push_back("late"); }
void Joining(float) {
  g_steps.push_back("joining");
  RegisterFrameService(Late);
}

TEST(FrameServices, ThePlainUpdaterRunsThemInRegistrationOrderOnce) {
  g_steps.clear();
  RegisterFrameService(First);
  RegisterFrameService(Second);
  RegisterFrameService(First);  // already there: keeps its place, steps once
  RegisterFrameService(nullptr);
  CAppTimerUpdater().Tick(0.25f);
  EXPECT_EQ(g_steps, (std::vector<std::string>{"first 0.25", "second"}));
}

TEST(FrameServices, OneRegisteredDuringAStepRunsFromTheNextStep) {
  g_steps.clear();
  RegisterFrameService(Joining);
  CAppTimerUpdater updater;
  updater.Tick(0.0f);
  EXPECT_EQ(g_steps, std::vector<std::string>{"joining"});
  updater.Tick(0.0f);
  EXPECT_EQ(g_steps, (std::vector<std::string>{"joining", "joining", "late"}));
}

}  // namespace
