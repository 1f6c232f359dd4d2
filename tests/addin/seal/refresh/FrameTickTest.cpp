// The controller's frame step as the add-in's frame timer drives it: the
// scheduled reload of the seals, the periodic refresh of the host's window
// handles and the seal context menu, which opens a few frames after the
// right press and always gives the armed window its own procedure back.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EventsHostFixture.h"
#include "foundation/environment/AppEnvironment.h"
#include "host/timer/FrameTimer.h"

namespace {

using events_testing::HostEventsTest;
using events_testing::Ptr;
using winsim::office::HostKind;

// The messages RecordingProc got, in order of arrival. A window procedure has no fixture to write
// to, so the list is global and outlives a test; RecordingWindow empties it for each new window.
std::vector<UINT> g_seen;

// Its address is also the mark of the window's own procedure: the menu tests compare it with what
// ProcedureOf returns to see whether the controller has let the window go.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  g_seen.push_back(message);
  return DefWindowProcW(window, message, wParam, lParam);
}

class FrameTickTest : public HostEventsTest {
 protected:
  // A Word document with seal A1_001 placed and its record loaded.
  void OpenSealedDocument() {
    // The timed work of the open runs before the seal is placed. RefreshSeals then brings the
    // seal's record into the store, where Seal() expects it.
    StartHost(HostKind::Word);
    OpenWordDocument("ticks.docx");
    RunTimingEventsAfter(1.0);
    picture_ = PlaceWordSeal("A1", 1);
    ASSERT_TRUE(GetThreadSealController().RefreshSeals());
    winsim::testing::ClearPopupMenuCalls();
  }
  // Disarming comes before the window is destroyed, while the handle is still valid. Some tests
  // call TearDown themselves at the end of each row and the framework calls it once more, so
  // window_ is set to null to keep the window from being destroyed twice.
  void TearDown() override {
    GetThreadSealController().DisarmSealContextMenu();
    if (window_ != nullptr) DestroyWindow(window_);
    window_ = nullptr;
    HostEventsTest::TearDown();
  }
  // Moves just the simulated clock: 0.5 adds half of kPerformanceFrequency. Nothing becomes due by
  // itself; a tick or the message loop has to follow.
  void Advance(double seconds) {
    winsim::testing::AdvancePerformanceCounter(
        static_cast<std::int64_t>(seconds * static_cast<double>(winsim::testing::kPerformanceFrequency)));
  }
  // Dereferences what the store finds without a check, so the record must be loaded, and not
  // removed, when this is called.
  SES_ESealInfo& Seal() { return *GetThreadSealInfoStore().FindSealInfo("WLSD&A1_001"); }
  WNDPROC ProcedureOf(HWND window) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)); }

  // A window of our own whose procedure records what reaches it.
  HWND RecordingWindow() {
    // A class name can be registered once per process, so the static initializer does it on the
    // first call and later calls reuse the result.
    static const bool registered = [] {
      WNDCLASSEXW windowClass{};
      windowClass.cbSize = sizeof windowClass;
      windowClass.lpfnWndProc = RecordingProc;
      windowClass.lpszClassName = u"FrameTickTestWindow";
      return RegisterClassExW(&windowClass) != 0;
    }();
    EXPECT_TRUE(registered);
    window_ = CreateWindowExW(0, u"FrameTickTestWindow", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
    // Creating a window already sends messages such as WM_NCCREATE to its procedure. They are
    // dropped here so that tests can compare g_seen with an exact list.
    g_seen.clear();
    return window_;
  }

  // Selects a picture the way a user does: a click on it, with the hook
  // out of the way.
  void SelectPicture() {
    RemoveMouseHook();
    ASSERT_TRUE(Adapter().UpdateOfficeHWNDs(host_->MainWindow()));
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    ASSERT_TRUE(Adapter().GetObjectScreenRect(WordApp()->GetActiveWindow().Get(), picture_.Get(), left, top, width,
                                              height));
    winsim::testing::AdvanceTickCount(2000);
    winsim::testing::ClickMouse(winsim::testing::MouseButton::Left, POINT{left + width / 2, top + height / 2});
    winsim::testing::PumpMessages();
    ASSERT_TRUE(Adapter().IsPictureSelected());
  }

  Ptr<Word::Shape> picture_;
  HWND window_ = nullptr;
};

TEST_F(FrameTickTest, ARealZeroMsTimerThroughTheMessageLoopReachesTheControllersTick) {
  OpenSealedDocument();
  // The shape stays in the document while its record leaves the store, so a record found later can
  // only have come from the reload.
  GetThreadSealInfoStore().RemoveDocumentSeals();
  GetAppEnvironment().SetUpdater(new CAppTimerUpdater_Kevrin);
  const UINT_PTR timer = SetTimer(nullptr, 0, 0, &FrameTimerProc);
  ASSERT_NE(0u, timer);
  CSealOperationController& controller = GetThreadSealController();
  ASSERT_TRUE(controller.ScheduleRefresh(0.1f));

  // The clock has not moved since the reload was scheduled, so the 0.1 s cannot be over in this
  // pump; the next one runs 0.5 s later and finds it due.
  winsim::testing::PumpMessages();
  EXPECT_EQ(nullptr, GetThreadSealInfoStore().FindSealInfo("WLSD&A1_001")) << "not due yet";
  Advance(0.5);
  winsim::testing::PumpMessages();
  EXPECT_NE(nullptr, GetThreadSealInfoStore().FindSealInfo("WLSD&A1_001"));
  // -1 is the value when no reload is pending; it shows that the reload ran once and was not
  // scheduled again.
  EXPECT_EQ(-1.0f, controller.GetRefreshDue());

  KillTimer(nullptr, timer);
  // The updater belongs to the shared environment and not to the fixture, so a plain one is set
  // again for the tests that follow.
  GetAppEnvironment().SetUpdater(new CAppTimerUpdater);
}

TEST_F(FrameTickTest, TheReloadWaitsForPrintLayout) {
  OpenSealedDocument();
  GetThreadSealInfoStore().RemoveDocumentSeals();
  CSealOperationController& controller = GetThreadSealController();
  ASSERT_TRUE(controller.ScheduleRefresh(0.1f));
  // 1 is Word's normal view and 3, set further down, is print layout.
  ASSERT_TRUE(Adapter().SetWordViewType(1));
  Advance(1.0);
  controller.OnTimerTick();
  EXPECT_EQ(nullptr, GetThreadSealInfoStore().FindSealInfo("WLSD&A1_001"));
  // The due value stays positive: the reload is put off, not dropped.
  EXPECT_GT(controller.GetRefreshDue(), 0.0f);
  ASSERT_TRUE(Adapter().SetWordViewType(3));
  // The clock is not advanced again, so the change of view alone lets the overdue reload run.
  controller.OnTimerTick();
  EXPECT_NE(nullptr, GetThreadSealInfoStore().FindSealInfo("WLSD&A1_001"));
  EXPECT_EQ(-1.0f, controller.GetRefreshDue());
}

TEST_F(FrameTickTest, ThePeriodicRefreshFindsTheForegroundDocumentWindow) {
  struct Case {
    bool enabled;
    bool fast;
    float period;
    bool found;
  };
  // The normal period is 5 frames of 1/60 s and the fast one 2. Switching the timer off leaves the
  // period at 5/60, so the period does not tell whether the timer runs.
  const std::vector<Case> cases = {{true, false, 5.0f / 60.0f, true}, {true, true, 2.0f / 60.0f, true},
                                   {false, false, 5.0f / 60.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.enabled ? "on" : "off") + (c.fast ? ", fast" : ""));
    OpenSealedDocument();
    CSealOperationController& controller = GetThreadSealController();
    controller.SetRefreshTimer(c.enabled, c.fast);
    EXPECT_FLOAT_EQ(c.period, controller.GetRefreshPeriod());
    // With both handles cleared, the periodic refresh has to find them again from the foreground
    // window.
    Adapter().SetWindows(nullptr, nullptr);
    winsim::testing::SetForegroundWindowForTest(host_->MainWindow());
    // Twice the period, for instance 10/60 s for a period of 5/60 s, puts the tick well past the
    // due time whatever the rounding.
    Advance(c.period * 2);
    controller.OnTimerTick();
    EXPECT_EQ(c.found ? Model().DocumentWindow() : nullptr, Adapter().GetDocumentWindow());
    EXPECT_EQ(c.found ? host_->MainWindow() : nullptr, Adapter().GetHostWindow());
    TearDown();
  }
}

TEST_F(FrameTickTest, TheMenuOpensAFewFramesAfterArmingAndGivesTheWindowItsProcedureBack) {
  OpenSealedDocument();
  CSealOperationController& controller = GetThreadSealController();
  const HWND window = RecordingWindow();
  // Arming puts the controller's procedure in place of the window's own. Messages that are not
  // meant for the menu must be passed on, or the window would stop working while it waits.
  controller.ArmSealContextMenu(window, Seal());
  EXPECT_TRUE(controller.IsContextMenuArmed());
  EXPECT_EQ(&CSealOperationController::ContextMenuWndProc, ProcedureOf(window));
  SendMessageW(window, WM_USER + 5, 0, 0);
  EXPECT_EQ(std::vector<UINT>{WM_USER + 5}, g_seen) << "the window's own procedure still gets its messages";

  // 3 frames are 0.05 s. After 0.02 s the menu is not due; the next step brings the total to 0.07
  // s, which is past it.
  Advance(0.02);
  controller.OnTimerTick();
  EXPECT_TRUE(winsim::testing::PopupMenuCalls().empty()) << "the menu waits 3 frames";
  Advance(0.05);
  controller.OnTimerTick();
  const auto calls = winsim::testing::PopupMenuCalls();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(window, calls[0].owner);
  // With TPM_RETURNCMD the chosen id is the call's return value and no WM_COMMAND is sent to the
  // owner.
  EXPECT_EQ(static_cast<UINT>(TPM_RETURNCMD), calls[0].flags);
  ASSERT_EQ(2u, calls[0].items.size());
  EXPECT_EQ(32796u, calls[0].items[0].id);
  EXPECT_EQ(u"签章验证", calls[0].items[0].text);
  EXPECT_EQ(32776u, calls[0].items[1].id);
  EXPECT_EQ(u"撤消签章", calls[0].items[1].text);
  EXPECT_EQ(&RecordingProc, ProcedureOf(window));
  EXPECT_FALSE(controller.IsContextMenuArmed());
  EXPECT_TRUE(controller.GetMenuSealName().empty());

  controller.OnTimerTick();
  EXPECT_EQ(1u, winsim::testing::PopupMenuCalls().size()) << "one menu per right press";
}

TEST_F(FrameTickTest, NoMenuForASealThatIsGoneAndTheWindowStillGetsItsProcedureBack) {
  OpenSealedDocument();
  CSealOperationController& controller = GetThreadSealController();
  const HWND window = RecordingWindow();
  controller.ArmSealContextMenu(window, Seal());
  // The record goes after arming, so the reference handed over at arming can no longer be relied
  // on; the tick has to find out that the seal is gone and still restore the window.
  GetThreadSealInfoStore().RemoveSealInfo("WLSD&A1_001");
  Advance(0.1);
  controller.OnTimerTick();
  EXPECT_TRUE(winsim::testing::PopupMenuCalls().empty());
  EXPECT_EQ(&RecordingProc, ProcedureOf(window));
  EXPECT_FALSE(controller.IsContextMenuArmed());
  SendMessageW(window, WM_USER + 6, 0, 0);
  EXPECT_EQ(std::vector<UINT>{WM_USER + 6}, g_seen);
}

TEST_F(FrameTickTest, LeavingTheMenuLoopDisarms) {
  OpenSealedDocument();
  CSealOperationController& controller = GetThreadSealController();
  const HWND window = RecordingWindow();
  controller.ArmSealContextMenu(window, Seal());
  // Both messages are answered with 1 and kept from the window's own procedure. The second one
  // also ends the armed state, with no tick needed.
  EXPECT_EQ(1, SendMessageW(window, WM_ENTERMENULOOP, 0, 0));
  EXPECT_EQ(1, SendMessageW(window, WM_EXITMENULOOP, 0, 0));
  EXPECT_TRUE(g_seen.empty()) << "the menu loop's messages stay with the menu";
  EXPECT_FALSE(controller.IsContextMenuArmed());
  EXPECT_EQ(&RecordingProc, ProcedureOf(window));
}

TEST_F(FrameTickTest, AMenuCommandWhileAPictureIsSelectedIsRefused) {
  struct Case {
    UINT command;
    bool pictureSelected;
    bool refused;
  };
  // A refusal needs both a command and a selected picture. Command 0 is what a popup menu returns
  // when it is closed without a choice, so there is nothing to refuse.
  const std::vector<Case> cases = {
      {32796, true, true}, {32776, true, true}, {32796, false, false}, {0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("command " + std::to_string(c.command) + (c.pictureSelected ? ", a picture selected" : ""));
    OpenSealedDocument();
    if (c.pictureSelected) SelectPicture();
    ClearPrompts();
    // The answer is queued first because the menu call reads it while ShowSealContextMenu is still
    // running.
    winsim::testing::QueuePopupMenuAnswer(c.command);
    GetThreadSealController().ShowSealContextMenu(host_->MainWindow(), &Seal());
    EXPECT_EQ(1u, winsim::testing::PopupMenuCalls().size());
    // The command itself may prompt (the verification of this bare test
    // seal does); only the refusal matters here.
    const std::string refusal = "无法在选中图片时执行此操作，请检查！";
    const std::vector<std::string> prompts = ShownPrompts();
    if (c.refused) {
      // The whole list is compared, so a prompt from the command itself would fail the row as
      // well: a refused command must not go on to run.
      EXPECT_EQ(std::vector<std::string>{refusal}, prompts);
    } else {
      EXPECT_EQ(prompts.end(), std::find(prompts.begin(), prompts.end(), refusal));
    }
    TearDown();
  }
}

}  // namespace
