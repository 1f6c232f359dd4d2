/*
 * Checks the thread's map of subclassed edit controls, which calls a page's hooks before and after
 * the edit's own window procedure. RecordingPage writes each hook call as a line that starts with
 * its name, so a single log shows both the order of calls and the page they went to. The fixture
 * makes two real edit windows and registers nothing itself. The map outlives the tests, so
 * teardown removes the registrations of both pages while the pages and windows still exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include "ui/resources/EditSubclassMap.h"
#include "ui/resources/EditText.h"

namespace {

using Log = std::vector<std::string>;

// A page whose hooks write what they see; the character hook swallows "x".
class RecordingPage : public CWLEditHooks {
 public:
  // The anonymous namespace keeps this class apart from the global RecordingPage of the page
  // tests; without it, two different classes would share one name in the program.
  RecordingPage(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
  // An answer of -1 stops the character before it reaches the edit, and its after-hook is then not
  // called; 0 lets it pass.
  int OnEditChar(HWND, WCHAR c) override { return Write("char", c, c == u'x' ? -1 : 0); }
  int OnEditCharDone(HWND, WCHAR c) override { return Write("charDone", c, 0); }
  int OnEditLButtonUp(HWND) override { return Write("up", 0, 0); }
  int OnEditLButtonUpDone(HWND) override { return Write("upDone", 0, 0); }
  // 7 and 8 are distinct answers, so a test can tell which of the two hooks produced the returned
  // value.
  int OnEditExtra(HWND) override { return Write("extra", 0, 7); }
  int OnEditExtraDone(HWND) override { return Write("extraDone", 0, 8); }

 private:
  // Characters are logged as decimal codes, so u'a' on page P gives "P:char(97)". A code of 0
  // marks a hook without a character and adds no brackets.
  int Write(const char* what, WCHAR c, int answer) {
    std::string line = name_ + ":" + what;
    if (c != 0) line += "(" + std::to_string(c) + ")";
    log_->push_back(line);
    return answer;
  }
  std::string name_;
  Log* log_;
};

class EditSubclassMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (HWND& edit : edits) {
      edit = CreateWindowExW(0, u"EDIT", u"", WS_POPUP, 0, 0, 200, 24, nullptr, nullptr, nullptr, nullptr);
      ASSERT_NE(edit, nullptr);
    }
  }
  void TearDown() override {
    map.RemoveAllForPage(&first);
    map.RemoveAllForPage(&second);
    for (HWND edit : edits) DestroyWindow(edit);
  }
  std::string Char(char16_t c) { return std::to_string(static_cast<int>(c)); }

  CEditSubclassMap& map = GetThreadEditSubclassMap();
  Log log;
  // The pages keep a pointer to log, so it is declared before them and destroyed after them.
  RecordingPage first{"P", &log};
  RecordingPage second{"Q", &log};
  HWND edits[2] = {};
};

TEST_F(EditSubclassMapTest, HooksRunAroundTheEditsOwnProcedure) {
  HWND edit = edits[0];
  map.Subclass(&first, edit);
  ASSERT_TRUE(map.IsSubclassed(edit));
  SendMessageW(edit, WM_CHAR, u'a', 0);
  EXPECT_EQ(ui::GetEditText(edit), u"a");
  EXPECT_EQ(SendMessageW(edit, WM_CHAR, u'x', 0), 0);  // swallowed
  EXPECT_EQ(ui::GetEditText(edit), u"a");
  // 0x2E is VK_DELETE, a key that changes the text without a WM_CHAR. It is therefore reported
  // through the after-hook alone, as charDone(46).
  SendMessageW(edit, WM_KEYDOWN, 0x2E, 0);
  SendMessageW(edit, WM_LBUTTONUP, 0, 0);
  SendMessageW(edit, WM_PASTE, 0, 0);  // passes without a hook
  EXPECT_EQ(log, (Log{"P:char(" + Char(u'a') + ")", "P:charDone(" + Char(u'a') + ")", "P:char(" + Char(u'x') + ")",
                      "P:charDone(46)", "P:up", "P:upDone"}));
  EXPECT_EQ(map.InvokeEditExtra(edit), 7);
  EXPECT_EQ(map.InvokeEditExtraDone(edit), 8);
  EXPECT_EQ(map.InvokeEditExtra(edits[1]), 0);  // not registered
}

TEST_F(EditSubclassMapTest, SuppressionSkipsTheNextAfterHookOncePerMessage) {
  HWND edit = edits[0];
  map.Subclass(&first, edit);
  // A single call covers one WM_CHAR and one WM_IME_CHAR separately: u'1' and u'3' lose their
  // after-hook, while u'2' and u'4' get theirs. The before-hooks still run and the suppressed
  // character still enters the edit.
  map.SuppressNextChar(edit);
  SendMessageW(edit, WM_CHAR, u'1', 0);
  SendMessageW(edit, WM_CHAR, u'2', 0);
  SendMessageW(edit, WM_IME_CHAR, u'3', 0);
  SendMessageW(edit, WM_IME_CHAR, u'4', 0);
  EXPECT_EQ(ui::GetEditText(edit).substr(0, 2), u"12");
  EXPECT_EQ(log, (Log{"P:char(" + Char(u'1') + ")", "P:char(" + Char(u'2') + ")", "P:charDone(" + Char(u'2') + ")",
                      "P:char(" + Char(u'3') + ")", "P:char(" + Char(u'4') + ")", "P:charDone(" + Char(u'4') + ")"}));
  map.SuppressNextChar(edits[1]);  // not registered: nothing happens
  EXPECT_FALSE(map.IsSubclassed(edits[1]));
}

TEST_F(EditSubclassMapTest, RegistrationsBelongToTheirFirstPage) {
  const LONG_PTR original = GetWindowLongPtrW(edits[0], GWLP_WNDPROC);
  map.Subclass(&first, edits[0]);
  map.Subclass(&second, edits[0]);  // kept by the first page
  // Registering again must not save the already replaced procedure as the original; the comparison
  // with the original procedure after the removal would then fail.
  map.Subclass(&first, edits[0]);
  map.Subclass(&second, edits[1]);
  SendMessageW(edits[0], WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(log, (Log{"P:up", "P:upDone"}));

  map.RemoveAllForPage(&first);
  EXPECT_FALSE(map.IsSubclassed(edits[0]));
  EXPECT_TRUE(map.IsSubclassed(edits[1]));
  EXPECT_EQ(GetWindowLongPtrW(edits[0], GWLP_WNDPROC), original);
  log.clear();
  SendMessageW(edits[0], WM_CHAR, u'a', 0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(ui::GetEditText(edits[0]), u"a");

  // A null page matches any owner here: the registration belongs to second and is removed all the
  // same.
  map.Unsubclass(nullptr, edits[1]);
  map.Unsubclass(nullptr, edits[1]);  // twice: nothing more happens
  EXPECT_FALSE(map.IsSubclassed(edits[1]));
}

}  // namespace
