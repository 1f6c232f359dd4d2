// Reading the optional VARIANT arguments of the Office-wide members: an
// omitted one gives the default, one that does not convert raises
// DISP_E_TYPEMISMATCH as the hosts do.
#pragma once

#include <string>

#include "oaidl.h"

namespace winsim::office::common {

bool IsMissing(const VARIANT& value);
std::u16string OptionalText(const VARIANT& value, std::u16string_view fallback = {});
long OptionalLong(const VARIANT& value, long fallback);
bool OptionalBool(const VARIANT& value, bool fallback);

// A BSTR the caller owns (null text gives "").
BSTR NewText(std::u16string_view text);
std::u16string TextOf(BSTR text);

}  // namespace winsim::office::common
