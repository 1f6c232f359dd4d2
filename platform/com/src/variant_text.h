// Numbers and dates as text under our fixed rules (see variant_change.cpp),
// and text back to numbers in the C locale.
#pragma once

#include <optional>
#include <string>

#include "oaidl.h"

namespace winsim::com::detail {

// significantDigits 15 for VT_R8, 7 for VT_R4. Nothing for NaN or infinity.
std::optional<std::u16string> DoubleText(double value, int significantDigits);
std::u16string CurrencyText(LONGLONG int64);
// Nothing when the date is outside 0100-01-01 .. 9999-12-31.
std::optional<std::u16string> DateText(DATE date);

// The whole text as a number, blanks around it allowed; nothing otherwise.
std::optional<double> ParseNumber(std::u16string_view text);

}  // namespace winsim::com::detail
