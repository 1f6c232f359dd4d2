// Filters for integer fields, meant for a page's edit hooks. Each reads the
// edit's current text and selection. Digit strings of any length are read
// with saturation, so a long paste never overflows.
#pragma once

#include <cstdint>
#include <string>

#include <windows.h>

namespace ui {

// "%d"-style reading of the text's leading number (blanks, sign, digits);
// 0 when it does not begin with one. Values beyond the int64 range saturate.
std::int64_t ReadLeadingInteger(const std::u16string& text);

// Whether the typed character may enter a field of at most maxDigits digits
// (0: any number) with an optional leading minus sign.
bool IsIntegerCharAllowed(HWND edit, char16_t c, int maxDigits);

// Whether the text the character would produce lies strictly between low
// and high. Printable ASCII other than digits is refused, anything else
// (backspace and other control characters, text beyond ASCII) allowed.
bool IsIntegerInRange(HWND edit, char16_t c, int low, int high);

// Rewrites the text as a decimal number within low and high ("0" stays "0")
// and puts the caret back without a selection.
void ClampIntegerText(HWND edit, char16_t c, int low, int high, bool skipWhenEmpty);

}  // namespace ui
