/*
 * Checks the rules an edit box applies to typed integers, against a real EDIT window made afresh
 * for each fixture test. Table tests put text and a selection into the field, then ask the two
 * filters about one typed character or let the clamp rewrite the field. The filters judge a key
 * against the text as it stands, while the clamp works on text already there. ReadLeadingInteger
 * is tested without a window, as it takes a plain string.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <windows.h>

#include "ui/resources/EditText.h"
#include "ui/resources/IntegerFilters.h"
#include "winsim/machine.h"

namespace {

class IntegerFilters : public ::testing::Test {
 protected:
  void SetUp() override {
    // WS_POPUP lets the control exist without a parent window; a child style would need one.
    edit = CreateWindowExW(0, u"EDIT", u"", WS_POPUP, 0, 0, 200, 24, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
  }
  void TearDown() override { DestroyWindow(edit); }

  // The field's text with the selection from start to end.
  void Field(const std::u16string& text, int start, int end) {
    // The text goes in first because a selection is bounded by the text present. SetSel takes a
    // start and a length while GetSel reports start and end, hence end - start. Reading the
    // selection back proves that a row's positions fit its text; a failed ASSERT leaves just this
    // helper, not the calling test.
    ui::SetEditText(edit, text);
    ui::SetSel(edit, start, end - start);
    int readStart = -1;
    int readEnd = -1;
    ui::GetSel(edit, &readStart, &readEnd);
    ASSERT_EQ(readStart, start);
    ASSERT_EQ(readEnd, end);
  }

  HWND edit = nullptr;
};

// 32 nines, where the largest signed 64-bit value has 19 digits, so a plain conversion would
// overflow.
const std::u16string kLongDigits = u"99999999999999999999999999999999";  // far beyond 64 bits

TEST_F(IntegerFilters, TextAndSelectionRoundTrip) {
  ui::SetEditText(edit, u"签章 123");
  EXPECT_EQ(ui::GetEditText(edit), u"签章 123");
  EXPECT_EQ(ui::GetTextLength(edit), 6);
  // Start 1 plus length 3 ends at 4, so a mix-up of length and end position would show up here.
  ui::SetSel(edit, 1, 3);
  EXPECT_EQ(ui::GetSelStart(edit), 1);
  EXPECT_EQ(ui::GetSelEnd(edit), 4);
  ui::LimitText(edit, 4);
  ui::SetEditText(edit, u"");
  EXPECT_EQ(ui::GetEditText(edit), u"");
}

TEST_F(IntegerFilters, IntegerCharAllowed) {
  // One key press: the field's text and selection, the character, the digit limit and the expected
  // answer. A limit of 0 means no limit, as "123" still takes a 4 with it.
  struct Row {
    std::u16string text;
    int start, end;
    char16_t c;
    int maxDigits;
    bool allowed;
  };
  // The limit counts digits and not the sign: "-12" has three characters but two digits, so a 5
  // fits under a limit of 3. A minus needs the caret at the start and no minus already there. For
  // a zero typed over a full selection the replaced value counts, not its length: 33 zeros and a 1
  // may be replaced, 34 zeros may not. Characters 8 and 0x2E pass even when the field is full.
  const Row rows[] = {
      {u"-12", 3, 3, u'5', 3, true},
      {u"-12", 3, 3, u'-', 3, false},
      {u"-12", 0, 0, u'-', 3, false},
      {u"12", 0, 0, u'-', 3, true},
      {u"12", 1, 1, u'-', 3, false},
      {u"123", 0, 3, u'4', 3, false},  // a full field refuses even over a selection
      {u"123", 3, 3, u'4', 0, true},
      {u"", 0, 0, u'0', 3, true},
      {u"12", 0, 0, u'0', 3, false},  // no leading zero
      {u"12", 0, 2, u'0', 3, true},   // replaces the whole non-zero text
      {u"0", 0, 1, u'0', 3, false},
      {u"12", 0, 0, 8, 3, true},
      {u"123", 3, 3, 0x2E, 3, true},
      {u"12", 2, 2, u'a', 0, false},
      {u"12", 2, 2, u'\uFF15', 0, false},  // a full-width digit is no digit
      {u"0000000000000000000000000000000001", 0, 34, u'0', 0, true},
      {u"0000000000000000000000000000000000", 0, 34, u'0', 0, false},
      {kLongDigits, 32, 32, u'1', 0, true},
      {kLongDigits, 32, 32, u'1', 40, true},
      {u"-" + kLongDigits, 33, 33, u'1', 32, false},
  };
  for (const Row& row : rows) {
    Field(row.text, row.start, row.end);
    EXPECT_EQ(ui::IsIntegerCharAllowed(edit, row.c, row.maxDigits), row.allowed)
        << winsim::Utf16ToUtf8(row.text) << " [" << row.start << "," << row.end << "] "
        << static_cast<int>(row.c) << " max " << row.maxDigits;
  }
}

TEST_F(IntegerFilters, IntegerInRange) {
  struct Row {
    std::u16string text;
    int start, end;
    char16_t c;
    int low, high;
    bool allowed;
  };
  // The answer depends on the number that would result if the character replaced the selection.
  // Typing 0 after "5" gives 50, which lies inside (0, 100) but not inside (0, 50). In the last
  // row the result is 42949672961, which would wrap to 1 in 32 bits and wrongly land inside (-1,
  // 100).
  const Row rows[] = {
      {u"5", 1, 1, u'0', 0, 100, true},
      {u"5", 1, 1, u'a', 0, 100, false},
      {u"5", 1, 1, 8, 0, 100, true},
      {u"5", 1, 1, u'0', 0, 50, false},  // both bounds excluded
      {u"5", 0, 0, u'1', 0, 100, true},  // 15
      {u"12", 0, 2, u'7', 0, 10, true},  // the selection is replaced: 7
      {u"-5", 2, 2, u'0', -100, 0, true},
      {u"-5", 2, 2, u'0', -50, 0, false},
      {u"", 0, 0, u' ', 0, 100, false},
      {u"1", 1, 1, u'\u4E2D', 0, 100, true},  // beyond ASCII: not refused
      // Long digit strings saturate instead of wrapping into the range.
      {kLongDigits, 32, 32, u'9', INT_MIN, INT_MAX, false},
      {u"-" + kLongDigits, 33, 33, u'9', INT_MIN, INT_MAX, false},
      {u"4294967296", 10, 10, u'1', -1, 100, false},  // 2^32 * 10 + 1 is no small number
  };
  for (const Row& row : rows) {
    Field(row.text, row.start, row.end);
    EXPECT_EQ(ui::IsIntegerInRange(edit, row.c, row.low, row.high), row.allowed)
        << winsim::Utf16ToUtf8(row.text) << " [" << row.start << "," << row.end << "] "
        << static_cast<int>(row.c) << " in (" << row.low << "," << row.high << ")";
  }
}

TEST_F(IntegerFilters, ClampIntegerText) {
  // Text and caret before the call, the arguments, and the text and caret expected afterwards.
  struct Row {
    std::u16string text;
    int caret;
    char16_t c;
    int low, high;
    bool skipWhenEmpty;
    std::u16string result;
    int resultCaret;  // -1: not checked
  };
  // Unlike the range filter, the clamp includes its bounds: 250 becomes 100 when high is 100. Text
  // is rewritten from its leading number, so "007" becomes "7" and "12abc" becomes "12", and text
  // without a number becomes "0". The caret keeps its place unless the new text is shorter: 3 in
  // "007" becomes 1 in "7". With skipWhenEmpty an empty field is left alone for a 5 but still
  // becomes "0" for a 0.
  const Row rows[] = {
      {u"250", 3, u'0', 1, 100, false, u"100", 3},
      {u"007", 3, u'7', 1, 100, false, u"7", 1},
      {u"", 0, 8, 1, 100, false, u"0", 0},
      {u"", 0, u'5', 1, 100, true, u"", 0},  // skipped
      {u"", 0, u'0', 1, 100, true, u"0", 0},
      {u"0", 1, u'0', 1, 100, false, u"0", 1},  // "0" stays although below low
      {u"12abc", 2, u'2', 1, 100, false, u"12", 2},
      {u"-7", 2, u'7', 1, 100, false, u"1", 1},
      {u"abc", 1, u'c', 1, 100, false, u"0", 1},
      {u"5", 0, 8, 1, 100, false, u"5", -1},  // backspace at the start: no selection remains
      {kLongDigits, 32, u'9', 1, 100, false, u"100", 3},
      {u"-" + kLongDigits, 33, u'9', -50, 50, false, u"-50", 3},
      {kLongDigits, 32, u'9', INT_MIN, INT_MAX, false, u"2147483647", 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(winsim::Utf16ToUtf8(row.text));
    Field(row.text, row.caret, row.caret);
    ui::ClampIntegerText(edit, row.c, row.low, row.high, row.skipWhenEmpty);
    EXPECT_EQ(ui::GetEditText(edit), row.result);
    if (row.resultCaret >= 0) {
      EXPECT_EQ(ui::GetSelStart(edit), row.resultCaret);
      EXPECT_EQ(ui::GetSelEnd(edit), row.resultCaret);
    }
  }
}

TEST(ReadLeadingInteger, ReadsLikePercentD) {
  struct Row {
    std::u16string text;
    std::int64_t value;
  };
  // Leading spaces and one sign are accepted and reading stops at the first other non-digit, so "-
  // 3" gives 0 because a space follows the sign. Overflow saturates the magnitude before the sign
  // is applied, which is why the negative limit is -INT64_MAX and not INT64_MIN.
  const Row rows[] = {{u"", 0},      {u"abc", 0},   {u"  42x", 42}, {u"+7", 7},
                      {u"-0012", -12}, {u"- 3", 0}, {kLongDigits, INT64_MAX}, {u"-" + kLongDigits, -INT64_MAX}};
  for (const Row& row : rows) EXPECT_EQ(ui::ReadLeadingInteger(row.text), row.value) << winsim::Utf16ToUtf8(row.text);
}

}  // namespace
