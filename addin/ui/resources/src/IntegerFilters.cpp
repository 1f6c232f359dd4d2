/*
 * Judges a typed character for an integer field and tidies the field's text. The two Is functions
 * work from the text and selection before the character lands, so they fit a hook that runs ahead
 * of the edit; ClampIntegerText rewrites what the edit already holds, so it fits the hook that
 * runs after. Nothing is kept between calls.
 */
#include "ui/resources/IntegerFilters.h"

#include <algorithm>
#include <limits>

#include "ui/resources/EditText.h"

namespace ui {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::u16string Decimal(std::int64_t value) {
  const std::string narrow = std::to_string(value);
  return std::u16string(narrow.begin(), narrow.end());
}

bool HasNonZeroDigit(const std::u16string& text) {
  // The value is not 0 exactly when some digit of its leading number is not
  // 0; no arithmetic, so any length is fine.
  std::size_t at = 0;
  while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r'))) ++at;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) ++at;
  for (; at < text.size() && IsDigit(text[at]); ++at)
    if (text[at] != u'0') return true;
  return false;
}

}  // namespace

std::int64_t ReadLeadingInteger(const std::u16string& text) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::size_t at = 0;
  while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r'))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  std::int64_t value = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    const int digit = text[at] - u'0';
    // Tested before multiplying, so the product cannot overflow. From 922337203685477580 a digit 7
    // still fits and gives exactly kMax, while an 8 saturates, and further digits stay there.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return negative ? -value : value;
}

bool IsIntegerCharAllowed(HWND edit, char16_t c, int maxDigits) {
  if (c == 8 || c == 0x2E) return true;
  if (c != u'-' && !IsDigit(c)) return false;
  int start = 0;
  int end = 0;
  GetSel(edit, &start, &end);
  const std::u16string text = GetEditText(edit);
  const bool signedText = !text.empty() && text.front() == u'-';
  if (c == u'-') return start == 0 && !signedText;
  if (c == u'0' && start == 0 && !text.empty()) {
    // A zero in front is taken only when it replaces the whole of a non-zero text: for "120" it is
    // refused with the caret at the start and accepted with everything selected.
    const bool replacesAll = end == static_cast<int>(text.size());
    if (!replacesAll || !HasNonZeroDigit(text)) return false;
  }
  if (maxDigits == 0) return true;
  // The sign is no digit: with maxDigits 3, "-12" takes one more and "-123" does not.
  const std::size_t digits = text.size() - (signedText ? 1 : 0);
  return digits < static_cast<std::size_t>(std::max(maxDigits, 0));
}

bool IsIntegerInRange(HWND edit, char16_t c, int low, int high) {
  int start = 0;
  int end = 0;
  GetSel(edit, &start, &end);
  std::u16string text = GetEditText(edit);
  const std::size_t from = std::min<std::size_t>(static_cast<std::size_t>(std::max(start, 0)), text.size());
  // Repeats on a copy what the edit will do: the selection goes first, then the character enters
  // at its start.
  if (end > start) text.erase(from, static_cast<std::size_t>(end - start));
  if (IsDigit(c)) {
    text.insert(text.begin() + static_cast<std::ptrdiff_t>(from), c);
    const std::int64_t value = ReadLeadingInteger(text);
    // Both ends are excluded: with 0 and 100, a 9 typed after "9" passes, but a 0 typed after "10"
    // makes 100 and is refused.
    return low < value && value < high;
  }
  return !(c >= 0x20 && c <= 0x7E);
}

void ClampIntegerText(HWND edit, char16_t c, int low, int high, bool skipWhenEmpty) {
  const std::u16string text = GetEditText(edit);
  // Empty text reads as 0, so without this return a cleared field would show "0" at once.
  if (text.empty() && skipWhenEmpty && c != u'0') return;
  int caret = GetSelStart(edit);
  if (c == 8 && caret == 0) caret = -1;
  const std::int64_t value = ReadLeadingInteger(text);
  std::int64_t shown = value;
  // std::clamp needs its lower bound no greater than its upper, hence the min. With 5 and 100, 3
  // becomes 5 and 250 becomes 100.
  if (value != 0) shown = std::clamp<std::int64_t>(value, std::min(low, high), high);
  if (value != 0 && value < low) shown = low;
  SetEditText(edit, Decimal(shown));
  // The new text can be shorter: "0012" with the caret at 4 becomes "12" with the caret at 2.
  caret = std::min(caret, GetTextLength(edit));
  SetSel(edit, caret, 0);
}

}  // namespace ui
