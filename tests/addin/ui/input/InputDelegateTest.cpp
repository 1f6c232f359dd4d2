/*
 * Checks how a delegate turns raw pointer moves, presses and releases into gestures such as enter,
 * drag, click and leave. Most tests drive a recording delegate directly, without the input
 * manager's queue, and compare its log with the expected calls, so both the calls and their order
 * count. Hit testing, the click distance and listener names have tests of their own. The last test
 * goes through the thread's manager and follows a delegate's registration from construction until
 * after its destruction.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "RecordingDelegate.h"
#include "ui/input/InputManager.h"

namespace {

using Log = std::vector<std::string>;

// A gesture script, steps separated by blanks: "m50,50" move, "d50,50"
// press, "u50,50" release (all fed straight to the delegate, as the input
// manager delivers them); "X" disables the delegate.
void Play(RecordingDelegate& target, const std::string& script) {
  std::istringstream steps(script);
  std::string step;
  while (steps >> step) {
    // This step has no coordinates, so it must be handled before the scan that demands two
    // numbers.
    if (step == "X") {
      target.SetEnabled(false);
      continue;
    }
    float x = 0;
    float y = 0;
    // The scan starts after the letter: "m50,50" gives x 50 and y 50. A failure here leaves only
    // this function, and the calling test goes on.
    ASSERT_EQ(std::sscanf(step.c_str() + 1, "%f,%f", &x, &y), 2) << step;
    const Vector2f point(x, y);
    switch (step[0]) {
      case 'm': target.OnPointerMove(point); break;
      case 'd': target.OnPointerDown(point); break;
      case 'u': target.OnPointerUp(point); break;
      default: FAIL() << "bad step " << step;
    }
  }
}

struct GestureCase {
  const char* what;
  RectF bounds;
  const char* script;
  Log expected;
};

TEST(InputDelegate, GestureSequences) {
  const RectF middle(20, 20, 60, 60);   // 20..80, away from the origin
  const RectF corner(0, 0, 100, 100);   // holds (0, 0), the initial press point
  // The second pair in a line is the movement since the last point, which starts at (0, 0): the
  // first move to 50,50 enters with 50,50, and the next to 90,90 drags by 40,40. A drag comes
  // before the enter or leave of the same move. A press alone does not count as entering, so
  // moving out after it brings no leave.
  const GestureCase cases[] = {
      {"drag out and release outside", middle, "m50,50 d50,50 m90,90 u90,90",
       {"enter(50,50;50,50)", "press(50,50)", "drag(90,90;40,40)", "leave(90,90;40,40)", "release(90,90)",
        "releaseOutside(90,90)"}},
      {"press without an earlier move inside leaves no leave", middle, "d50,50 m90,90",
       {"press(50,50)", "drag(90,90;40,40)"}},
      {"click however far the pointer travelled", middle, "d21,21 m79,79 u79,79",
       {"press(21,21)", "drag(79,79;58,58)", "enter(79,79;58,58)", "release(79,79)", "click(79,79)"}},
      {"edges are inside", middle, "d20,20 u80,80", {"press(20,20)", "release(80,80)", "click(80,80)"}},
      {"press outside, release inside, last hit press outside", middle, "d90,90 u50,50",
       {"release(50,50)", "releaseInside(50,50)"}},
      {"press outside, release inside, initial press point inside", corner, "d150,150 u50,50",
       {"release(50,50)", "click(50,50)"}},
      {"release outside without a press", middle, "u90,90", {}},
      {"move to the same point drags nothing", middle, "d50,50 m50,50", {"press(50,50)", "enter(50,50;0,0)"}},
      {"disabled while pressed", middle, "d50,50 X u50,50", {"press(50,50)", "release(50,50)", "releaseOutside(50,50)"}},
      {"disabled delegate is never hit", middle, "X m50,50 d50,50 u50,50", {}},
      {"leaving without a press", middle, "m50,50 m10,10",
       {"enter(50,50;50,50)", "leave(10,10;-40,-40)"}},
  };
  for (const GestureCase& c : cases) {
    SCOPED_TRACE(c.what);
    Log log;
    // A new delegate for each case starts with no press, no hover and the last point at the
    // origin.
    RecordingDelegate target("A", c.bounds, &log);
    Play(target, c.script);
    Log expected;
    for (const std::string& line : c.expected) expected.push_back("A:" + line);
    EXPECT_EQ(log, expected);
  }
}

TEST(InputDelegate, EnterAndLeaveFollowTheRectangleUnderAStillPointer) {
  Log log;
  RecordingDelegate target("A", RectF(20, 20, 60, 60), &log);
  Play(target, "m50,50");
  // Moving the rectangle reports nothing by itself. The next move tests the new bounds, so the
  // pointer leaves with a movement of 0,0.
  target.SetBounds(RectF(200, 200, 10, 10));
  Play(target, "m50,50");
  EXPECT_EQ(log, (Log{"A:enter(50,50;50,50)", "A:leave(50,50;0,0)"}));
}

TEST(InputDelegate, HitTestGates) {
  struct Row {
    bool hitTestable, allowed, check, enabled;
    bool hit;
  };
  // In the fourth row the allowed flag is false but its check is switched off, so the delegate is
  // hit. Every other gate that is closed prevents the hit.
  const Row rows[] = {{true, true, true, true, true},   {false, true, true, true, false},
                      {true, false, true, true, false}, {true, false, false, true, true},
                      {true, true, true, false, false}};
  for (const Row& row : rows) {
    Log log;
    RecordingDelegate target("A", RectF(0, 0, 10, 10), &log);
    target.hitTestable = row.hitTestable;
    target.hitTestAllowed = row.allowed;
    target.SetCheckHitTestAllowed(row.check);
    target.SetEnabled(row.enabled);
    EXPECT_EQ(target.HitTest({5, 5}), row.hit) << row.hitTestable << row.allowed << row.check << row.enabled;
    EXPECT_FALSE(target.HitTest({10.5f, 5}));
  }
}

TEST(InputDelegate, ClickDistance) {
  struct Row {
    float distance;
    Vector2f up;
    bool click;
  };
  // A negative distance sets no limit. Otherwise the pointer must have moved less than the
  // distance: from (10, 10) to (13, 14) is exactly 5 and no click, to (13, 13) is about 4.2 and a
  // click. With 0 even a still pointer does not click.
  const Row rows[] = {{-1.0f, {90, 90}, true}, {0.0f, {10, 10}, false}, {5.0f, {13, 14}, false},
                      {5.0f, {13, 13}, true},  {5.0f, {10, 10}, true}};
  for (const Row& row : rows) {
    Log log;
    RecordingDelegate target("A", RectF(0, 0, 100, 100), &log);
    target.SetClickDistance(row.distance);
    target.OnPointerDown({10, 10});
    target.OnPointerUp(row.up);
    // Press and release are logged either way; the click is the third line.
    EXPECT_EQ(log.size(), row.click ? 3u : 2u) << row.distance << " " << row.up.x << "," << row.up.y;
    EXPECT_EQ(log.back().find("A:click") == 0, row.click);
    EXPECT_FALSE(target.IsPressed());
  }
}

TEST(InputDelegate, ListenersRunInNameOrderAndReplaceByName) {
  Log log;
  RecordingDelegate target("A", RectF(0, 0, 10, 10), &log);
  // The recorder's own press listener goes first, which is why the log must stay empty at the end.
  // Removing an unknown name does nothing.
  target.RemovePressListener("log");
  target.RemovePressListener("not there");
  Log calls;
  for (const char* name : {"b", "a", "ab"})
    target.AddPressListener(name, [&calls, name](const Vector2f&) { calls.push_back(name); });
  // The name is taken, so this replaces the first "b" instead of adding a fourth listener.
  target.AddPressListener("b", [&calls](const Vector2f&) { calls.push_back("b2"); });
  target.OnPointerDown({1, 1});
  EXPECT_EQ(calls, (Log{"a", "ab", "b2"}));
  EXPECT_TRUE(log.empty());
}

TEST(InputDelegate, RegistersForItsLifetime) {
  CWLInputManager* manager = GetThreadInputManager();
  Log log;
  auto target = std::make_unique<RecordingDelegate>("A", RectF(0, 0, 10, 10), &log);
  // The address is kept past the object's life only to ask the manager about its entry.
  CWLInputDelegate* address = target.get();
  // Construction registers the delegate as pending add (4), and a Tick makes it active (1).
  // Destruction marks the entry as pending removal (5), and the next Tick drops it, after which
  // the state reads 0.
  EXPECT_EQ(manager->GetDelegateState(address), 4);
  manager->Tick(0.0f);
  EXPECT_EQ(manager->GetDelegateState(address), 1);
  target.reset();
  EXPECT_EQ(manager->GetDelegateState(address), 5);
  manager->Tick(0.0f);
  EXPECT_EQ(manager->GetDelegateState(address), 0);
}

}  // namespace
