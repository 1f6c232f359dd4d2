#include <gtest/gtest.h>

#include <cstring>

#include "window_test_support.h"
#include "windows.h"
#include "winsim/testing.h"

namespace {

using winsim::testing::PumpMessages;

// Builds dialog templates in memory, as a resource compiler lays them out.
class TemplateBuilder {
 public:
  TemplateBuilder(DWORD style, short cx, short cy, std::u16string title, bool extended = false)
      : extended_(extended) {
    if (extended) {
      Word(1);
      Word(0xFFFF);
      Dword(0);
      Dword(0);
      Dword(style);
    } else {
      Dword(style);
      Dword(0);
    }
    countAt_ = bytes_.size();
    Word(0);
    Word(0);
    Word(0);
    Word(static_cast<WORD>(cx));
    Word(static_cast<WORD>(cy));
    Word(0);  // no menu
    Word(0);  // the dialog class
    Text(title);
    if ((style & DS_SETFONT) != 0) {
      Word(8);
      if (extended) {
        Word(400);
        bytes_.push_back(0);
        bytes_.push_back(1);
      }
      Text(u"MS Shell Dlg");
    }
  }

  TemplateBuilder& Item(WORD classOrdinal, WORD id, DWORD style, short x, short y, short cx, short cy,
                        std::u16string text = u"") {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    if (extended_) {
      Dword(0);
      Dword(0);
      Dword(style);
    } else {
      Dword(style);
      Dword(0);
    }
    Word(static_cast<WORD>(x));
    Word(static_cast<WORD>(y));
    Word(static_cast<WORD>(cx));
    Word(static_cast<WORD>(cy));
    if (extended_) Dword(id);
    else Word(id);
    Word(0xFFFF);
    Word(classOrdinal);
    Text(text);
    Word(0);
    ++count_;
    std::memcpy(bytes_.data() + countAt_, &count_, sizeof count_);
    return *this;
  }

  LPCDLGTEMPLATEW Get() {
    aligned_.assign((bytes_.size() + 3) / 4, 0);
    std::memcpy(aligned_.data(), bytes_.data(), bytes_.size());
    return reinterpret_cast<LPCDLGTEMPLATEW>(aligned_.data());
  }

 private:
  void Word(WORD value) {
    bytes_.push_back(static_cast<unsigned char>(value & 0xFF));
    bytes_.push_back(static_cast<unsigned char>(value >> 8));
  }
  void Dword(DWORD value) {
    Word(static_cast<WORD>(value & 0xFFFF));
    Word(static_cast<WORD>(value >> 16));
  }
  void Text(const std::u16string& text) {
    for (const char16_t c : text) Word(c);
    Word(0);
  }

  bool extended_;
  std::vector<unsigned char> bytes_;
  std::vector<std::uint32_t> aligned_;
  std::size_t countAt_ = 0;
  WORD count_ = 0;
};

constexpr WORD kButton = 0x80;
constexpr WORD kEdit = 0x81;
constexpr WORD kStatic = 0x82;

std::vector<UINT> g_dialogMessages;
LPARAM g_initParam = 0;

INT_PTR RecordingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Commands of buttons and keys; the edit's notifications are left out.
  if (message == WM_INITDIALOG || (message == WM_COMMAND && HIWORD(wParam) == 0)) g_dialogMessages.push_back(message);
  if (message == WM_INITDIALOG) {
    g_initParam = lParam;
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && HIWORD(wParam) == 0) {
    EndDialog(dialog, LOWORD(wParam) == IDOK ? 100 : 200);
    return TRUE;
  }
  return FALSE;
}

TEST(Dialogs, TemplateInDialogUnitsMakesTheWindowAndItsControls) {
  // The progress window's template: 293 x 125 units of an 8-point font.
  TemplateBuilder builder(WS_POPUP | WS_SYSMENU | DS_SETFONT | DS_FIXEDSYS, 293, 125, u"", true);
  builder.Item(kStatic, 314, WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, 8, 17, 226, 23);
  const HWND dialog = CreateDialogIndirectParamW(nullptr, builder.Get(), nullptr, RecordingDialog, 77);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(g_initParam, 77);
  RECT rect{};
  GetWindowRect(dialog, &rect);
  EXPECT_EQ(rect.right - rect.left, 440);
  EXPECT_EQ(rect.bottom - rect.top, 203);
  EXPECT_FALSE(IsWindowVisible(dialog));  // no WS_VISIBLE in the template
  const HWND placeholder = GetDlgItem(dialog, 314);
  ASSERT_NE(placeholder, nullptr);
  char16_t className[16];
  GetClassNameW(placeholder, className, 16);
  EXPECT_EQ(std::u16string(className), u"STATIC");
  GetWindowRect(placeholder, &rect);
  EXPECT_EQ(rect.left, 12);   // 8 units * 6 / 4
  EXPECT_EQ(rect.top, 28);    // 17 units * 13 / 8, rounded
  EXPECT_EQ(rect.right - rect.left, 339);
  EXPECT_EQ(rect.bottom - rect.top, 37);
  RECT units{0, 0, 4, 8};
  MapDialogRect(dialog, &units);
  EXPECT_EQ(units.right, 6);
  EXPECT_EQ(units.bottom, 13);
  // A modeless dialog ended stays, hidden, until destroyed.
  ShowWindow(dialog, SW_SHOW);
  EXPECT_TRUE(EndDialog(dialog, 2));
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_FALSE(IsWindowVisible(dialog));
  DestroyWindow(dialog);
}

HWND g_modal = nullptr;

void EndFromTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  g_modal = FindWindowW(u"#32770", u"Modal");
  EndDialog(g_modal, 55);
}

TEST(Dialogs, ModalLoopRunsTimersUntilEndDialogAndFreesTheOwner) {
  const HWND owner = wintest::MakeTop(0, 0, 500, 500);
  TemplateBuilder builder(WS_POPUP | WS_CAPTION | DS_SETFONT, 100, 50, u"Modal");
  SetTimer(nullptr, 0, 0, EndFromTimer);
  const INT_PTR result = DialogBoxIndirectParamW(nullptr, builder.Get(), owner, RecordingDialog, 0);
  EXPECT_EQ(result, 55);
  EXPECT_FALSE(IsWindow(g_modal));
  EXPECT_TRUE(IsWindowEnabled(owner));
}

int g_keyStep = 0;

void TypeKeys(HWND, UINT, UINT_PTR id, DWORD) {
  // First time round: Esc; the dialog ends through IDCANCEL.
  if (g_keyStep++ == 0) {
    winsim::testing::TypeText(u"12x");
    winsim::testing::PressKey(VK_ESCAPE);
  } else if (g_keyStep > 50) {
    KillTimer(nullptr, id);  // the key never arrived: end, visibly failing, rather than hang
    EndDialog(FindWindowW(u"#32770", u"Keys"), -5);
  }
}

TEST(Dialogs, EnterAndEscapeBecomeOkAndCancelAndTheEditTakesTheFocus) {
  TemplateBuilder builder(WS_POPUP | DS_SETFONT, 200, 100, u"Keys");
  builder.Item(kEdit, 10, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_NUMBER, 5, 5, 100, 12)
      .Item(kButton, IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 5, 30, 50, 14, u"OK");
  SetTimer(nullptr, 0, 0, TypeKeys);
  g_dialogMessages.clear();
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, builder.Get(), nullptr, RecordingDialog, 0), 200);
  EXPECT_EQ(g_dialogMessages, (std::vector<UINT>{WM_INITDIALOG, WM_COMMAND}));

  // Modeless: Enter on the edit reaches the default button's command.
  const HWND dialog = CreateDialogIndirectParamW(nullptr, builder.Get(), nullptr, RecordingDialog, 0);
  ShowWindow(dialog, SW_SHOW);
  const HWND edit = GetDlgItem(dialog, 10);
  EXPECT_EQ(GetFocus(), edit);
  winsim::testing::TypeText(u"4a2");  // ES_NUMBER keeps the digits only
  winsim::testing::PressKey(VK_RETURN);
  g_dialogMessages.clear();
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (!IsDialogMessageW(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  EXPECT_EQ(g_dialogMessages, (std::vector<UINT>{WM_COMMAND}));
  char16_t text[16];
  EXPECT_EQ(GetDlgItemTextW(dialog, 10, text, 16), 2u);
  EXPECT_EQ(std::u16string(text), u"42");
  BOOL translated = FALSE;
  EXPECT_EQ(GetDlgItemInt(dialog, 10, &translated, TRUE), 42u);
  EXPECT_TRUE(translated);
  DestroyWindow(dialog);
}

HWND MakeEdit(DWORD style = 0) {
  const HWND parent = wintest::MakeTop(0, 0, 200, 100);
  return CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 20, parent,
                         reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(9)), nullptr, nullptr);
}

std::u16string TextOf(HWND window) {
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::pair<DWORD, DWORD> SelectionOf(HWND edit) {
  DWORD start = 99;
  DWORD end = 99;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

TEST(EditControl, TypingReplacesTheSelectionWithinTheLimit) {
  struct Step {
    const char* what;
    std::function<void(HWND)> act;
    std::u16string text;
    std::pair<DWORD, DWORD> selection;
  };
  const auto chars = [](std::u16string typed) {
    return [typed](HWND edit) {
      for (const char16_t c : typed) SendMessageW(edit, WM_CHAR, c, 0);
    };
  };
  const auto select = [](int start, int end) {
    return [=](HWND edit) { SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(start), end); };
  };
  const Step steps[] = {
      {"typing", chars(u"hello"), u"hello", {5, 5}},
      {"select middle", select(1, 3), u"hello", {1, 3}},
      {"type over selection", chars(u"E"), u"hElo", {2, 2}},
      {"backspace", chars(u"\b"), u"hlo", {1, 1}},
      {"delete key", [](HWND e) { SendMessageW(e, WM_KEYDOWN, VK_DELETE, 0); }, u"ho", {1, 1}},
      {"select all, end -1", select(0, -1), u"ho", {0, 2}},
      {"start -1 deselects", select(-1, 0), u"ho", {2, 2}},
      {"reversed range", select(2, 0), u"ho", {0, 2}},
      {"limit 3", [](HWND e) { SendMessageW(e, EM_LIMITTEXT, 3, 0); SendMessageW(e, EM_SETSEL, 2, 2); }, u"ho", {2, 2}},
      {"typing past the limit", chars(u"xyz"), u"hox", {3, 3}},
      {"enter types nothing", chars(u"\r"), u"hox", {3, 3}},
      {"settext ignores the limit", [](HWND e) { SetWindowTextW(e, u"abcdef"); }, u"abcdef", {0, 0}},
  };
  const HWND edit = MakeEdit();
  for (const Step& step : steps) {
    step.act(edit);
    EXPECT_EQ(TextOf(edit), step.text) << step.what;
    EXPECT_EQ(SelectionOf(edit), step.selection) << step.what;
  }
  EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELONG(0, 0));
}

TEST(EditControl, NumberAndReadOnlyStylesAndChangeNotifications) {
  const HWND edit = MakeEdit(ES_NUMBER);
  const HWND parent = GetParent(edit);
  wintest::Log().clear();
  for (const char16_t c : std::u16string(u"1a-2")) SendMessageW(edit, WM_CHAR, c, 0);
  EXPECT_EQ(TextOf(edit), u"12");
  int changes = 0;
  for (const auto& m : wintest::Log())
    if (m.window == parent && m.message == WM_COMMAND && HIWORD(m.wParam) == EN_CHANGE && LOWORD(m.wParam) == 9)
      ++changes;
  EXPECT_EQ(changes, 2);
  SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
  SendMessageW(edit, WM_CHAR, u'3', 0);
  EXPECT_EQ(TextOf(edit), u"12");
}

TEST(Clipboard, UnicodeTextRoundTripAndPasteIntoAnEdit) {
  const std::u16string text = u"印章 seal";
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
  std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(char16_t));
  GlobalUnlock(block);
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), nullptr);  // not open
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), block);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  const HANDLE got = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(got))), text);
  GlobalUnlock(got);
  CloseClipboard();

  const HWND edit = MakeEdit();
  SetWindowTextW(edit, u"[]");
  SendMessageW(edit, EM_SETSEL, 1, 1);
  SendMessageW(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(edit), u"[印章 seal]");
  SendMessageW(edit, EM_SETSEL, 0, 1);
  SendMessageW(edit, WM_CUT, 0, 0);
  EXPECT_EQ(TextOf(edit), u"印章 seal]");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)))), u"[");
  GlobalUnlock(GetClipboardData(CF_UNICODETEXT));
  CloseClipboard();
}

TEST(Menus, TrackPopupMenuIsAnsweredFromTheQueueAndRecorded) {
  const HWND owner = wintest::MakeTop(0, 0, 100, 100);
  const HMENU menu = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuW(menu, MF_STRING, 32796, u"签章验证"));
  ASSERT_TRUE(AppendMenuW(menu, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenuW(menu, MF_STRING, 32776, u"撤消签章"));
  ASSERT_TRUE(InsertMenuW(menu, 0, MF_BYPOSITION | MF_STRING, 1, u"first"));
  EXPECT_EQ(GetMenuItemCount(menu), 4);
  EXPECT_EQ(EnableMenuItem(menu, 32776, MF_BYCOMMAND | MF_GRAYED), static_cast<DWORD>(MF_ENABLED));
  EXPECT_EQ(EnableMenuItem(menu, 999, MF_BYCOMMAND | MF_GRAYED), static_cast<DWORD>(-1));

  winsim::testing::QueuePopupMenuAnswer(32796);
  winsim::testing::QueuePopupMenuAnswer(32776);  // grayed: nothing is chosen
  wintest::Log().clear();
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 300, 200, 0, owner, nullptr), 32796);
  EXPECT_EQ(wintest::MessagesOf(owner, {WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_EXITMENULOOP}),
            (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_EXITMENULOOP}));
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);  // nothing queued
  // Without TPM_RETURNCMD the choice comes as WM_COMMAND.
  winsim::testing::QueuePopupMenuAnswer(1);
  EXPECT_TRUE(TrackPopupMenu(menu, 0, 0, 0, 0, owner, nullptr));
  PumpMessages();
  bool commanded = false;
  for (const auto& m : wintest::Log()) commanded |= m.window == owner && m.message == WM_COMMAND && m.wParam == 1;
  EXPECT_TRUE(commanded);

  const auto calls = winsim::testing::PopupMenuCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].x, 300);
  EXPECT_EQ(calls[0].owner, owner);
  ASSERT_EQ(calls[0].items.size(), 3u);
  EXPECT_EQ(calls[0].items[1].text, u"签章验证");
  EXPECT_FALSE(calls[0].items[2].enabled);
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(IsMenu(menu));
}

TEST(Cursors, SystemCursorsAndIconsFromBitmaps) {
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  ASSERT_NE(arrow, nullptr);
  EXPECT_NE(arrow, hand);
  EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow);
  SetCursor(arrow);
  EXPECT_EQ(SetCursor(hand), arrow);
  EXPECT_EQ(GetCursor(), hand);

  // Icons keep copies of real bitmaps (tests/platform/gdi covers them);
  // handles that are no bitmaps, or no mask at all, make no icon.
  ICONINFO info{FALSE, 12, 34, reinterpret_cast<HBITMAP>(0x1000), reinterpret_cast<HBITMAP>(0x2000)};
  EXPECT_EQ(CreateIconIndirect(&info), nullptr);
  EXPECT_EQ(winsim::testing::LiveIconCount(), 0u);
  info.hbmMask = nullptr;
  EXPECT_EQ(CreateIconIndirect(&info), nullptr);
}

}  // namespace

namespace {

TEST(Menus, MenuTemplatesLoadWithTheirPopupsAndSeparators) {
  // MENUITEMTEMPLATEHEADER, then: POPUP "Seal" { "Verify" 32796, SEPARATOR, "Undo" 32776 (last) } (last)
  std::vector<WORD> words = {0, 0, 0x0010 | 0x0080, u'S', u'e', u'a', u'l', 0, 0, 32796, u'V', u'e', u'r', 0,
                             0, 0, 0, 0x0080, 32776, u'U', u'n', u'd', u'o', 0};
  const HMENU bar = LoadMenuIndirectW(words.data());
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(GetMenuItemCount(bar), 1);
  const HMENU popup = GetSubMenu(bar, 0);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(GetMenuItemCount(popup), 3);
  EXPECT_EQ(GetMenuItemID(popup, 0), 32796u);
  EXPECT_EQ(GetMenuState(popup, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  char16_t text[8];
  EXPECT_EQ(GetMenuStringW(bar, 32776, text, 8, MF_BYCOMMAND), 4);
  EXPECT_EQ(std::u16string(text), u"Undo");
  DestroyMenu(bar);
  EXPECT_FALSE(IsMenu(popup));  // a menu takes its submenus with it
}

HHOOK g_closingHook = nullptr;

LRESULT CloseOnClick(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && wParam == WM_LBUTTONDOWN) {
    const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    EndDialog(GetAncestor(info->hwnd, GA_ROOT), 9);
    return 1;
  }
  return CallNextHookEx(g_closingHook, code, wParam, lParam);
}

int g_clickStep = 0;

void ClickIntoTheDialog(HWND, UINT, UINT_PTR id, DWORD) {
  if (g_clickStep++ == 0) {
    // DS_CENTER puts the dialog in the middle of the work area.
    winsim::testing::ClickMouse(winsim::testing::MouseButton::Left, POINT{960, 520});
  } else if (g_clickStep > 50) {
    KillTimer(nullptr, id);  // the click never arrived: end, visibly failing, rather than hang
    EndDialog(FindWindowW(u"#32770", u"Hooked"), -5);
  }
}

TEST(Dialogs, AMouseHookCanEndAModalDialog) {
  TemplateBuilder builder(WS_POPUP | DS_SETFONT | DS_CENTER, 100, 60, u"Hooked");
  g_closingHook = SetWindowsHookExW(WH_MOUSE, CloseOnClick, nullptr, GetCurrentThreadId());
  SetTimer(nullptr, 0, 0, ClickIntoTheDialog);
  const INT_PTR result = DialogBoxIndirectParamW(nullptr, builder.Get(), nullptr, RecordingDialog, 0);
  UnhookWindowsHookEx(g_closingHook);
  EXPECT_EQ(result, 9);
}

}  // namespace
