// A thread waiting for its SendMessage to another thread serves the messages
// sent to it meanwhile: a target that sends back to its caller, and two
// threads sending to each other at once, finish instead of deadlocking.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "windows.h"

namespace {

constexpr UINT kAsk = WM_USER + 1;         // answered by sending kAskBack to the other window
constexpr UINT kAskBack = WM_USER + 2;     // answered with 10 by the window's own thread
constexpr UINT kStartSending = WM_APP + 1; // posted: send kAskBack to the other window now
constexpr UINT kStop = WM_APP + 2;

std::atomic<HWND> g_main{nullptr};
std::atomic<HWND> g_worker{nullptr};
std::atomic<LRESULT> g_workerAnswer{0};
std::atomic<DWORD> g_mainThread{0};
std::atomic<bool> g_askBackRanOnMain{false};

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND other = window == g_main.load() ? g_worker.load() : g_main.load();
  switch (message) {
    case kAsk: return SendMessageW(other, kAskBack, 0, 0) + 1;
    case kAskBack:
      if (window == g_main.load()) g_askBackRanOnMain = GetCurrentThreadId() == g_mainThread.load();
      return 10;
    case kStartSending: g_workerAnswer = SendMessageW(other, kAskBack, 0, 0); return 0;
    case kStop: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

HWND MakeWindow() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = Procedure;
  windowClass.lpszClassName = u"CrossThreadSend";
  RegisterClassExW(&windowClass);
  return CreateWindowExW(0, u"CrossThreadSend", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

class CrossThreadSend : public ::testing::Test {
 protected:
  void SetUp() override {
    g_mainThread = GetCurrentThreadId();
    g_main = MakeWindow();
    std::promise<void> ready;
    worker_ = std::thread([&ready] {
      g_worker = MakeWindow();
      ready.set_value();
      MSG message{};
      while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
      DestroyWindow(g_worker.load());
    });
    ready.get_future().wait();
  }
  void TearDown() override {
    PostMessageW(g_worker.load(), kStop, 0, 0);
    worker_.join();
    DestroyWindow(g_main.load());
  }
  std::thread worker_;
};

TEST_F(CrossThreadSend, TheTargetMaySendBackToItsWaitingCaller) {
  EXPECT_EQ(SendMessageW(g_worker.load(), kAsk, 0, 0), 11);
  EXPECT_TRUE(g_askBackRanOnMain) << "the caller's window ran on the caller's thread";
  DWORD_PTR result = 0;
  EXPECT_EQ(SendMessageTimeoutW(g_worker.load(), kAsk, 0, 0, SMTO_NORMAL, 5000, &result), 1);
  EXPECT_EQ(result, 11u);
}

TEST_F(CrossThreadSend, TwoThreadsSendingToEachOtherBothFinish) {
  for (int round = 0; round < 50; ++round) {
    g_workerAnswer = 0;
    PostMessageW(g_worker.load(), kStartSending, 0, 0);
    EXPECT_EQ(SendMessageW(g_worker.load(), kAskBack, 0, 0), 10) << round;
    // The worker's send may still wait for this thread to take it.
    MSG message{};
    while (g_workerAnswer.load() == 0) {
      PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
      std::this_thread::yield();
    }
    EXPECT_EQ(g_workerAnswer.load(), 10) << round;
  }
}

}  // namespace
