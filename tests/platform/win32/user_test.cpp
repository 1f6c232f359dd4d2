#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows.h"
#include "winsim/testing.h"

namespace {

HWND Make(const char16_t* className, const char16_t* title, HWND parent, DWORD style = 0x40000000u /*WS_CHILD*/) {
  return CreateWindowExW(0, className, title, style, 0, 0, 100, 50, parent, nullptr, nullptr, nullptr);
}

TEST(Windows, ClassTitleParentAndDestruction) {
  const HWND top = Make(u"OpusApp", u"Document1 - Word", nullptr, 0);
  ASSERT_NE(top, nullptr);
  const HWND child = Make(u"_WwF", u"", top);
  const HWND grandchild = Make(u"_WwG", u"Page", child);
  ASSERT_TRUE(IsWindow(grandchild));
  EXPECT_EQ(GetParent(grandchild), child);
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetParent(top), nullptr);

  char16_t text[8];
  EXPECT_EQ(GetClassNameW(top, text, 8), 7);
  EXPECT_EQ(std::u16string(text), u"OpusApp");
  EXPECT_EQ(GetWindowTextW(top, text, 8), 7);  // cut to the buffer
  EXPECT_EQ(std::u16string(text), u"Documen");

  EXPECT_TRUE(DestroyWindow(top));  // children go with it
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grandchild));
  SetLastError(0);
  EXPECT_FALSE(DestroyWindow(top));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(Make(u"X", u"", top), nullptr);  // a destroyed parent
}

BOOL Collect(HWND window, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  return TRUE;
}

BOOL StopAtSecond(HWND window, LPARAM param) {
  auto* seen = reinterpret_cast<std::vector<HWND>*>(param);
  seen->push_back(window);
  return seen->size() < 2;
}

TEST(Windows, EnumChildWindowsIsDepthFirstInCreationOrder) {
  const HWND top = Make(u"Top", u"", nullptr, 0);
  const HWND a = Make(u"A", u"", top);
  const HWND b = Make(u"B", u"", top);
  const HWND a1 = Make(u"A1", u"", a);
  const HWND a2 = Make(u"A2", u"", a);
  const HWND b1 = Make(u"B1", u"", b);
  std::vector<HWND> seen;
  EXPECT_TRUE(EnumChildWindows(top, Collect, reinterpret_cast<LPARAM>(&seen)));
  EXPECT_EQ(seen, (std::vector<HWND>{a, a1, a2, b, b1}));
  seen.clear();
  EnumChildWindows(top, StopAtSecond, reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen.size(), 2u);
  DestroyWindow(top);
}

TEST(Windows, ForegroundIsWhatTheTestSet) {
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  const HWND top = Make(u"Top", u"", nullptr, 0);
  winsim::testing::SetForegroundWindowForTest(top);
  EXPECT_EQ(GetForegroundWindow(), top);
  const HWND other = Make(u"Other", u"", nullptr, 0);
  EXPECT_TRUE(SetForegroundWindow(other));
  EXPECT_EQ(GetForegroundWindow(), other);
  DestroyWindow(other);
  EXPECT_EQ(GetForegroundWindow(), nullptr);  // a destroyed window is not in front
  EXPECT_FALSE(SetForegroundWindow(other));
  EXPECT_NE(GetDesktopWindow(), nullptr);
  EXPECT_EQ(GetDesktopWindow(), GetDesktopWindow());
  DestroyWindow(top);
}

TEST(MessageBoxes, AnswersComeFromTheQueueThenTheDefaultButton) {
  winsim::testing::ClearMessageBoxCalls();
  winsim::testing::QueueMessageBoxAnswer(IDNO);
  const HWND owner = reinterpret_cast<HWND>(0x1234);
  EXPECT_EQ(MessageBoxW(owner, u"确定删除?", u"电子签章", MB_YESNO | MB_ICONQUESTION), IDNO);
  struct Case {
    UINT type;
    int answer;
  };
  const Case defaults[] = {{MB_OK, IDOK},       {MB_OKCANCEL, IDOK},           {MB_YESNO, IDYES},
                           {MB_YESNOCANCEL, IDYES}, {MB_ABORTRETRYIGNORE, IDABORT}, {MB_RETRYCANCEL, IDRETRY},
                           {MB_YESNO | 0x100u /*MB_DEFBUTTON2*/, IDNO}};
  for (const Case& c : defaults) EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", c.type), c.answer) << c.type;
  // The narrow form takes GBK text.
  EXPECT_EQ(MessageBoxA(nullptr, "\xB5\xE7\xD7\xD3", "\xC7\xA9\xD5\xC2", MB_OK), IDOK);

  const auto calls = winsim::testing::MessageBoxCalls();
  ASSERT_EQ(calls.size(), 1u + std::size(defaults) + 1u);
  EXPECT_EQ(calls[0].owner, owner);
  EXPECT_EQ(calls[0].text, u"确定删除?");
  EXPECT_EQ(calls[0].caption, u"电子签章");
  EXPECT_EQ(calls[0].type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(calls[0].answer, IDNO);
  EXPECT_EQ(calls.back().text, u"电子");
  EXPECT_EQ(calls.back().caption, u"签章");
  winsim::testing::ClearMessageBoxCalls();
  EXPECT_TRUE(winsim::testing::MessageBoxCalls().empty());
}

TEST(Screen, DeviceCapsFollowTheVirtualScreen) {
  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1920);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1080);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  winsim::testing::SetScreen(2560, 1440, 144);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 144);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1440);
  EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
  EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 0);  // a released DC answers nothing
  winsim::testing::SetScreen(1920, 1080, 96);
}

}  // namespace
