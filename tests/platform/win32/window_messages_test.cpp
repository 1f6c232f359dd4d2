#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "window_test_support.h"
#include "windows.h"
#include "winsim/testing.h"

namespace {

using wintest::Log;
using wintest::MakeTop;

TEST(WindowMessages, CreationSendsNcCreateThenCreateWithTheCreationParameter) {
  int marker = 0;
  // The CREATESTRUCTW lives only while WM_CREATE is handled: read it there.
  void* createParams = nullptr;
  wintest::Override() = [&](HWND, UINT message, WPARAM, LPARAM lParam, bool&) -> LRESULT {
    if (message == WM_CREATE) createParams = reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams;
    return 0;
  };
  wintest::RegisterRecordingClass();
  const HWND window = CreateWindowExW(0, u"Recording", u"t", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, &marker);
  wintest::Override() = nullptr;
  ASSERT_NE(window, nullptr);
  ASSERT_GE(Log().size(), 2u);
  EXPECT_EQ(Log()[0].message, WM_NCCREATE);
  EXPECT_EQ(Log()[1].message, WM_CREATE);
  EXPECT_EQ(createParams, &marker);
}

TEST(WindowMessages, CreateAnsweringMinusOneRefusesTheWindow) {
  wintest::Override() = [](HWND, UINT message, WPARAM, LPARAM, bool& handled) -> LRESULT {
    handled = message == WM_CREATE;
    return -1;
  };
  EXPECT_EQ(MakeTop(0, 0, 10, 10), nullptr);
  wintest::Override() = nullptr;
}

TEST(WindowMessages, SendCallsAtOncePostWaitsForThePumpInOrder) {
  const HWND window = MakeTop(0, 0, 100, 100);
  Log().clear();
  PostMessageW(window, WM_USER + 1, 1, 0);
  PostMessageW(window, WM_USER + 2, 2, 0);
  EXPECT_EQ(SendMessageW(window, WM_USER + 3, 3, 0), 0);
  EXPECT_EQ(wintest::MessagesOf(window, {WM_USER + 1, WM_USER + 2, WM_USER + 3}), (std::vector<UINT>{WM_USER + 3}));
  winsim::testing::PumpMessages();
  EXPECT_EQ(wintest::MessagesOf(window, {WM_USER + 1, WM_USER + 2, WM_USER + 3}),
            (std::vector<UINT>{WM_USER + 3, WM_USER + 1, WM_USER + 2}));
}

TEST(WindowMessages, PeekFiltersByWindowAndRangeAndLeavesTheRest) {
  // Hidden windows: no WM_PAINT joins the queue.
  const HWND a = MakeTop(0, 0, 10, 10, WS_POPUP);
  const HWND b = MakeTop(0, 0, 10, 10, WS_POPUP);
  const HWND child = wintest::MakeChild(a, 1, 0, 0, 5, 5);
  PostMessageW(b, WM_USER, 0, 0);
  PostMessageW(child, WM_USER + 5, 0, 0);
  PostThreadMessageW(GetCurrentThreadId(), WM_APP, 7, 0);
  PostMessageW(a, WM_USER + 9, 0, 0);
  MSG message{};
  // The window filter takes the window and its children.
  ASSERT_TRUE(PeekMessageW(&message, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.hwnd, child);
  // A range skips what lies outside it.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_USER + 9, WM_USER + 9, PM_NOREMOVE));
  EXPECT_EQ(message.hwnd, a);
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_USER + 9, WM_USER + 9, PM_REMOVE));
  // -1 takes thread messages only.
  ASSERT_TRUE(PeekMessageW(&message, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_APP);
  EXPECT_EQ(message.hwnd, nullptr);
  ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.hwnd, b);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST(WindowMessages, QuitEndsGetMessageAfterThePostedMessages) {
  const HWND window = MakeTop(0, 0, 10, 10);
  PostMessageW(window, WM_USER, 0, 0);
  PostQuitMessage(42);
  MSG message{};
  EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), TRUE);
  EXPECT_EQ(message.message, WM_USER);
  EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), FALSE);
  EXPECT_EQ(message.wParam, 42u);
}

TEST(WindowMessages, SendFromAnotherThreadRunsWhenTheOwnerTakesMessages) {
  const HWND window = MakeTop(0, 0, 10, 10);
  const DWORD owner = GetCurrentThreadId();
  std::atomic<LRESULT> answer{0};
  DWORD ranOn = 0;
  wintest::Override() = [&](HWND, UINT message, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
    handled = message == WM_USER;
    if (handled) ranOn = GetCurrentThreadId();
    return static_cast<LRESULT>(wParam * 2);
  };
  std::thread sender([&] { answer = SendMessageW(window, WM_USER, 21, 0); });
  MSG message{};
  while (answer == 0) {
    PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
    std::this_thread::yield();
  }
  sender.join();
  EXPECT_EQ(answer.load(), 42);
  EXPECT_EQ(ranOn, owner);
  wintest::Override() = nullptr;
}

TEST(WindowMessages, SendTimeoutGivesUpWhenTheOwnerNeverPumps) {
  const HWND window = MakeTop(0, 0, 10, 10);
  DWORD_PTR result = 7;
  LRESULT ok = 1;
  std::thread sender([&] { ok = SendMessageTimeoutW(window, WM_USER, 0, 0, SMTO_NORMAL, 20, &result); });
  sender.join();
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(result, 7u);
}

// Two subclasses on top of the class procedure, each calling the one it
// replaced: the newest runs first and can change what the older ones see.
WNDPROC g_firstOld = nullptr;
WNDPROC g_secondOld = nullptr;
std::vector<std::string> g_chain;

LRESULT FirstSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) g_chain.push_back("first:" + std::to_string(wParam));
  return CallWindowProcW(g_firstOld, window, message, wParam, lParam);
}

LRESULT SecondSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) {
    g_chain.push_back("second:" + std::to_string(wParam));
    if (wParam == 0) return 99;  // swallowed here
    wParam += 10;
  }
  return CallWindowProcW(g_secondOld, window, message, wParam, lParam);
}

TEST(WindowProcedures, SubclassChainsCallThePreviousProcedureAndUnwind) {
  const HWND window = MakeTop(0, 0, 10, 10);
  g_firstOld = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FirstSubclass)));
  EXPECT_EQ(g_firstOld, wintest::RecordingProc);
  g_secondOld = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SecondSubclass)));
  EXPECT_EQ(g_secondOld, FirstSubclass);
  Log().clear();
  SendMessageW(window, WM_USER, 1, 0);
  EXPECT_EQ(g_chain, (std::vector<std::string>{"second:1", "first:11"}));
  ASSERT_EQ(wintest::MessagesOf(window, {WM_USER}).size(), 1u);
  EXPECT_EQ(Log().back().wParam, 11u);
  g_chain.clear();
  EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 99);
  EXPECT_EQ(g_chain, (std::vector<std::string>{"second:0"}));
  // Unwinding puts each procedure back.
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_secondOld));
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_firstOld));
  g_chain.clear();
  SendMessageW(window, WM_USER, 5, 0);
  EXPECT_TRUE(g_chain.empty());
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(wintest::RecordingProc));
}

TEST(WindowProcedures, PointerSlotsKeepAllBitsAndRefuseThe32BitForms) {
  const HWND window = MakeTop(0, 0, 10, 10);
  const auto wide = static_cast<LONG_PTR>(0x7FEDCBA987654321LL);
  SetWindowLongPtrW(window, GWLP_USERDATA, wide);
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), wide);
  // A 32-bit form would cut a procedure's address: it fails loudly.
  SetLastError(0);
  EXPECT_EQ(SetWindowLongW(window, GWLP_WNDPROC, 0x1234), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(wintest::RecordingProc));
  EXPECT_EQ(GetWindowLongW(window, GWLP_USERDATA), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  // Styles go through either form.
  SetWindowLongW(window, GWL_EXSTYLE, static_cast<LONG>(GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_LAYERED));
  EXPECT_NE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  // Extra bytes beyond the class's are refused.
  SetLastError(0);
  EXPECT_EQ(SetWindowLongPtrW(window, 0, 5), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
}

TEST(WindowProcedures, ClassesPropertiesAndDefaults) {
  const HWND window = MakeTop(0, 0, 10, 10);
  EXPECT_EQ(GetClassLongPtrW(window, GCLP_HCURSOR), reinterpret_cast<ULONG_PTR>(LoadCursorW(nullptr, IDC_ARROW)));
  WNDCLASSEXW again{};
  again.cbSize = sizeof again;
  again.lpfnWndProc = DefWindowProcW;
  again.lpszClassName = u"recording";  // names compare without case
  EXPECT_EQ(RegisterClassExW(&again), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  EXPECT_FALSE(UnregisterClassW(u"Recording", nullptr));  // a window still uses it

  EXPECT_TRUE(SetPropW(window, u"Owner", reinterpret_cast<HANDLE>(0x1234)));
  EXPECT_EQ(GetPropW(window, u"OWNER"), reinterpret_cast<HANDLE>(0x1234));
  EXPECT_EQ(RemovePropW(window, u"owner"), reinterpret_cast<HANDLE>(0x1234));
  EXPECT_EQ(GetPropW(window, u"Owner"), nullptr);

  EXPECT_TRUE(SetWindowTextW(window, u"标题"));
  EXPECT_EQ(GetWindowTextLengthW(window), 2);
  char16_t text[8];
  EXPECT_EQ(GetWindowTextW(window, text, 8), 2);
  EXPECT_EQ(std::u16string(text), u"标题");

  // DefWindowProcW: WM_CLOSE destroys, WM_NCHITTEST answers the client area.
  EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(5, 5)), HTCLIENT);
  EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(50, 50)), HTNOWHERE);
  Log().clear();
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(wintest::MessagesOf(window, {WM_DESTROY, WM_NCDESTROY}), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
}

TEST(WindowProcedures, DestroyingTakesOwnedWindowsAndChildrenAndTheirMessages) {
  const HWND owner = MakeTop(0, 0, 100, 100);
  const HWND owned = CreateWindowExW(0, u"Recording", u"", WS_POPUP, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
  const HWND child = wintest::MakeChild(owner, 3, 0, 0, 10, 10);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  PostMessageW(child, WM_USER, 0, 0);
  Log().clear();
  EXPECT_TRUE(DestroyWindow(owner));
  EXPECT_FALSE(IsWindow(owned));
  EXPECT_FALSE(IsWindow(child));
  // WM_DESTROY goes to a window before its children.
  std::vector<HWND> order;
  for (const auto& seen : Log())
    if (seen.message == WM_DESTROY) order.push_back(seen.window);
  EXPECT_EQ(order, (std::vector<HWND>{owned, owner, child}));
  MSG message{};
  EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_REMOVE));
}

TEST(WindowProcedures, RegisteredMessagesAreOnePerName) {
  const UINT a = RegisterWindowMessageW(u"WinsimPing");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessageW(u"winsimping"), a);
  EXPECT_NE(RegisterWindowMessageW(u"Other"), a);
}

}  // namespace

namespace {

// A window thread with its own loop, as the device-notification thread has.
TEST(WindowMessages, AnotherThreadsLoopServesSendsAndPostsUntilQuit) {
  std::atomic<HWND> window{nullptr};
  std::atomic<DWORD> threadId{0};
  std::atomic<int> posted{0};
  wintest::Override() = [&](HWND, UINT message, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
    handled = message == WM_USER || message == WM_APP;
    if (message == WM_APP) ++posted;
    return static_cast<LRESULT>(wParam + 1);
  };
  std::thread worker([&] {
    window = MakeTop(0, 0, 10, 10, WS_POPUP);
    threadId = GetCurrentThreadId();
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    DestroyWindow(window);
  });
  while (threadId == 0) std::this_thread::yield();
  EXPECT_EQ(SendMessageW(window, WM_USER, 41, 0), 42);
  PostMessageW(window, WM_APP, 0, 0);
  EXPECT_EQ(SendMessageW(window, WM_USER, 1, 0), 2);  // sent messages overtake posted ones
  PostThreadMessageW(threadId, WM_QUIT, 0, 0);
  worker.join();
  EXPECT_EQ(posted.load(), 1);  // the post came before the quit
  EXPECT_FALSE(IsWindow(window));
  wintest::Override() = nullptr;
}

}  // namespace
