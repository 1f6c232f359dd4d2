// The mouse hook over placed seals: a button message on a seal picture in
// print layout is swallowed, a right press arms the seal's menu, and every
// other message reaches the document; a look-up that unlocked the document
// leaves its saved flag as it was.
#include <functional>
#include <string>
#include <vector>

#include "EventsHostFixture.h"

namespace {

using events_testing::HostEventsTest;
using events_testing::Ptr;
using winsim::office::HostKind;

// Checks what the mouse hook answers for messages on and beside a seal picture in a simulated
// Word. OpenSealedDocument places the seal, loads its record and works out one screen point on the
// picture and one to its right. The tests then either send real clicks through the message loop,
// to see the effect on the host, or call the hook procedure through Hook, to read its answer: 1
// swallows the message, 0 lets it through.
class MouseHookTest : public HostEventsTest {
 protected:
  // A Word document with one seal whose record is loaded, the hook
  // installed and not suspended, the document saved.
  void OpenSealedDocument(bool protect = false) {
    StartHost(HostKind::Word);
    OpenWordDocument("sealed.docx");
    // The work queued by the open event runs now, while the document has no seal, so the record
    // checked below comes from the explicit RefreshSeals.
    RunTimingEventsAfter(1.0);
    picture_ = PlaceWordSeal("A1", 1, 100, 100);
    ASSERT_TRUE(GetThreadSealController().RefreshSeals());
    ASSERT_NE(nullptr, GetThreadSealInfoStore().FindSealInfo("WLSD&A1_001"));
    // Protection waits until the seal is placed and loaded, so the set-up edits an unprotected
    // document.
    if (protect) {
      ASSERT_TRUE(Adapter().ProtectWordDocument(Document().Get()));
    }
    ASSERT_TRUE(Adapter().UpdateOfficeHWNDs(host_->MainWindow()));
    Adapter().RefreshPageCount();
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    ASSERT_TRUE(Adapter().GetObjectScreenRect(WordApp()->GetActiveWindow().Get(), picture_.Get(), left, top, width,
                                              height));
    // With left 200, top 100 and a picture 80 by 80, the points are (240, 140) in its centre and
    // (320, 140), 40 to the right of its edge at the same height.
    onSeal_ = {left + width / 2, top + height / 2};
    besideSeal_ = {left + width + 40, top + height / 2};
    // Placing the shapes changed the document, so the flag is set only after all edits; the
    // protected look-up test relies on this starting value.
    Document()->PutSaved(true);
    ASSERT_TRUE(HasMouseHook());
    ASSERT_FALSE(GetThreadSealController().IsHookSuspended());
  }
  Ptr<Word::_Document> Document() { return WordApp()->GetActiveDocument(); }

  // The hook's answer for one message with the pointer at `screen`.
  LRESULT Hook(WPARAM message, POINT screen) {
    // The real pointer and the point in the message agree, whichever of them is read.
    SetCursorPos(screen.x, screen.y);
    MOUSEHOOKSTRUCT info{screen, Adapter().GetDocumentWindow(), HTCLIENT, 0};
    return MouseHookProc(HC_ACTION, message, reinterpret_cast<LPARAM>(&info));
  }

  Ptr<Word::Shape> picture_;
  POINT onSeal_{};
  POINT besideSeal_{};
};

TEST_F(MouseHookTest, AClickOnASealIsSwallowedThatTheHostWouldOtherwiseSelect) {
  OpenSealedDocument();
  winsim::testing::SetTickCount(1000);
  winsim::testing::ClickMouse(winsim::testing::MouseButton::Left, onSeal_);
  winsim::testing::PumpMessages();
  EXPECT_NE(8, WordApp()->GetSelection()->GetType()) << "the seal picture is not selected";

  // The same click is repeated without the hook, which proves that the point does hit the picture
  // and that the first result was the hook's doing.
  RemoveMouseHook();
  // Far enough apart not to make a double click.
  winsim::testing::AdvanceTickCount(2000);
  winsim::testing::ClickMouse(winsim::testing::MouseButton::Left, onSeal_);
  winsim::testing::PumpMessages();
  EXPECT_EQ(8, WordApp()->GetSelection()->GetType()) << "without the hook the host selects the picture";
}

TEST_F(MouseHookTest, ARightPressOnASealArmsItsMenu) {
  OpenSealedDocument();
  winsim::testing::PressMouse(winsim::testing::MouseButton::Right, onSeal_);
  winsim::testing::PumpMessages();
  CSealOperationController& controller = GetThreadSealController();
  EXPECT_TRUE(controller.IsContextMenuArmed());
  EXPECT_EQ("WLSD&A1_001", controller.GetMenuSealName());
  EXPECT_EQ(host_->MainWindow(), controller.GetMenuWindow());
  // The controller belongs to the thread and the fixture's TearDown does not reset it, so an armed
  // menu would carry over into later tests.
  controller.DisarmSealContextMenu();
}

TEST_F(MouseHookTest, WhichMessagesAreSwallowed) {
  struct Case {
    const char* what;
    std::function<void(MouseHookTest&)> arrange;
    WPARAM message;
    bool onSeal;
    LRESULT expected;
  };
  const auto nothing = [](MouseHookTest&) {};
  const std::vector<Case> cases = {
      {"left press on the seal", nothing, WM_LBUTTONDOWN, true, 1},
      {"left release on the seal", nothing, WM_LBUTTONUP, true, 1},
      {"right release on the seal", nothing, WM_RBUTTONUP, true, 1},
      {"pointer moving over the seal", nothing, WM_MOUSEMOVE, true, 0},
      {"left press beside the seal", nothing, WM_LBUTTONDOWN, false, 0},
      {"hook suspended", [](MouseHookTest&) { GetThreadSealController().SetHookSuspended(true); }, WM_LBUTTONDOWN,
       true, 0},
      {"a seal being placed", [](MouseHookTest&) { GetThreadSealController().BeginSingleSeal(); }, WM_LBUTTONDOWN,
       true, 0},
      {"another view than print layout", [](MouseHookTest&) { GetThreadDocContext().SetWordViewType(1); }, WM_LBUTTONDOWN,
       true, 0},
      {"the seal's record is gone",
       [](MouseHookTest&) { GetThreadSealInfoStore().RemoveSealInfo("WLSD&A1_001"); }, WM_LBUTTONDOWN, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenSealedDocument();
    // Runs after the set-up, which itself asserts that the hook is not suspended and needs the
    // seal's record in the store.
    c.arrange(*this);
    EXPECT_EQ(c.expected, Hook(c.message, c.onSeal ? onSeal_ : besideSeal_));
    EXPECT_FALSE(GetThreadSealController().IsContextMenuArmed());
    // Ends the placing and the suspension that a case may have begun. Left suspended, the hook
    // would fail the set-up of the next round.
    GetThreadSealController().ResetOperation();
    GetThreadSealController().SetHookSuspended(false);
    TearDown();
  }
}

TEST_F(MouseHookTest, ALookUpInAProtectedDocumentLeavesItProtectedAndSaved) {
  for (const bool onSeal : {true, false}) {
    SCOPED_TRACE(onSeal ? "on the seal" : "beside the seal");
    OpenSealedDocument(true);
    Hook(WM_LBUTTONDOWN, onSeal ? onSeal_ : besideSeal_);
    // Both the hit and the miss are tried, since the look-up must restore the document's state
    // whichever way it ends.
    EXPECT_TRUE(Document()->GetSaved());
    EXPECT_TRUE(Adapter().IsDocumentProtected(Document().Get()));
    TearDown();
  }
}

TEST_F(MouseHookTest, NothingAHostCallRaisesLeavesTheHook) {
  OpenSealedDocument();
  // Armed only after the set-up, because placing the seal reads Shapes as well. The same press
  // without the failure is answered with 1.
  winsim::office::testing::FailCall("Word.Document.Shapes", 1, E_FAIL, true);
  EXPECT_EQ(0, Hook(WM_LBUTTONDOWN, onSeal_)) << "the click goes through to the document";
}

}  // namespace
