// Every window function handed a handle that names no window answers its
// failure value and ERROR_INVALID_WINDOW_HANDLE, whatever it was asked to do.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "window_test_support.h"
#include "windows.h"

namespace {

// Pairs a function's name, used in messages and to pick rows, with a call on a given handle. The
// callable answers true when the function failed, so the tests expect true.
struct Call {
  const char* name;
  std::function<bool(HWND)> failed;  // the call answered its failure value
};

// The table is built on the first call and then shared by the tests. The lambdas fill in the other
// arguments, which leaves the handle as the thing that decides the outcome.
const std::vector<Call>& Calls() {
  // The failure value depends on the return type: FALSE, 0 or null. Some of these are also
  // ordinary answers, such as 0 from GetWindowLongPtrW for user data never set, so the tests check
  // the last error too. GetWindowTextW starts with "x" in its buffer, so an empty text afterwards
  // proves that the function cleared it.
  static const std::vector<Call> calls = {
      {"ShowWindow", [](HWND w) { return ShowWindow(w, SW_SHOW) == FALSE; }},
      {"EnableWindow", [](HWND w) { return EnableWindow(w, TRUE) == FALSE; }},
      {"SetForegroundWindow", [](HWND w) { return SetForegroundWindow(w) == FALSE; }},
      {"GetWindowRect", [](HWND w) { RECT r{}; return GetWindowRect(w, &r) == FALSE; }},
      {"GetClientRect", [](HWND w) { RECT r{}; return GetClientRect(w, &r) == FALSE; }},
      {"SetWindowPos", [](HWND w) { return SetWindowPos(w, nullptr, 0, 0, 1, 1, SWP_NOZORDER) == FALSE; }},
      {"ClientToScreen", [](HWND w) { POINT p{}; return ClientToScreen(w, &p) == FALSE; }},
      {"MapWindowPoints", [](HWND w) { POINT p{}; return MapWindowPoints(w, nullptr, &p, 1) == 0; }},
      {"GetParent", [](HWND w) { return GetParent(w) == nullptr; }},
      {"SetParent", [](HWND w) { return SetParent(w, nullptr) == nullptr; }},
      {"GetWindowThreadProcessId", [](HWND w) { return GetWindowThreadProcessId(w, nullptr) == 0; }},
      {"GetClassNameW", [](HWND w) { char16_t t[8]; return GetClassNameW(w, t, 8) == 0; }},
      {"GetWindowTextW", [](HWND w) { char16_t t[8] = u"x"; return GetWindowTextW(w, t, 8) == 0 && t[0] == 0; }},
      {"SetWindowTextW", [](HWND w) { return SetWindowTextW(w, u"title") == FALSE; }},
      {"GetWindowLongPtrW", [](HWND w) { return GetWindowLongPtrW(w, GWLP_USERDATA) == 0; }},
      {"SetWindowLongPtrW", [](HWND w) { return SetWindowLongPtrW(w, GWLP_USERDATA, 7) == 0; }},
      {"SetPropW", [](HWND w) { return SetPropW(w, u"key", w) == FALSE; }},
      {"SendMessageW", [](HWND w) { return SendMessageW(w, WM_NULL, 0, 0) == 0; }},
      {"PostMessageW", [](HWND w) { return PostMessageW(w, WM_NULL, 0, 0) == FALSE; }},
      {"SetTimer", [](HWND w) { return SetTimer(w, 1, 10, nullptr) == 0; }},
      {"KillTimer", [](HWND w) { return KillTimer(w, 1) == FALSE; }},
      {"InvalidateRect", [](HWND w) { return InvalidateRect(w, nullptr, FALSE) == FALSE; }},
      {"UpdateWindow", [](HWND w) { return UpdateWindow(w) == FALSE; }},
      {"BeginPaint", [](HWND w) { PAINTSTRUCT p{}; return BeginPaint(w, &p) == nullptr; }},
      {"GetDC", [](HWND w) { return GetDC(w) == nullptr; }},
      {"DestroyWindow", [](HWND w) { return DestroyWindow(w) == FALSE; }},
      {"GetDlgItem", [](HWND w) { return GetDlgItem(w, 1) == nullptr; }},
  };
  return calls;
}

TEST(NotAWindow, EveryWindowFunctionAnswersInvalidWindowHandleForADestroyedWindow) {
  // A destroyed window gives a handle that was once valid, a harder case than a made-up number:
  // the handle must stop working when its window goes.
  const HWND gone = wintest::MakeTop(0, 0, 50, 50);
  ASSERT_NE(gone, nullptr);
  ASSERT_TRUE(DestroyWindow(gone));
  for (const Call& call : Calls()) {
    // Clearing the code before each row matters, because the code left by the row before is the
    // very one expected and would hide a function that sets none.
    SetLastError(ERROR_SUCCESS);
    EXPECT_TRUE(call.failed(gone)) << call.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE)) << call.name;
  }
}

TEST(NotAWindow, TheDesktopTakesNoMessagesAndNoTimersForNoThreadOwnsIt) {
  // The desktop is a real window, so most rows say nothing about it. The four picked here need a
  // thread that owns the window, and must fail as if the handle were bad.
  const HWND desktop = GetDesktopWindow();
  for (const Call& call : Calls()) {
    // A std::string makes the comparisons below compare text; two const char pointers would
    // compare addresses.
    const std::string name = call.name;
    if (name != "SendMessageW" && name != "PostMessageW" && name != "SetTimer" &&
        name != "GetWindowThreadProcessId")
      continue;
    SetLastError(ERROR_SUCCESS);
    EXPECT_TRUE(call.failed(desktop)) << call.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE)) << call.name;
  }
}

TEST(NotAWindow, AMissingArgumentOfALiveWindowAnswersTheSame) {
  // The window is alive here, so the null pointer is all that is wrong with the calls. Both still
  // answer the code of a bad handle, which a caller might not expect.
  const HWND live = wintest::MakeTop(0, 0, 50, 50);
  ASSERT_NE(live, nullptr);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(BeginPaint(live, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(ClientToScreen(live, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  // This case made the window and has to destroy it, or it would still exist for whatever runs
  // next in the process.
  DestroyWindow(live);
}

}  // namespace
