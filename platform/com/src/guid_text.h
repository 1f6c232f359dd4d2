// GUID <-> "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" for the runtime's own use
// (registry key names, type-library files).
#pragma once

#include <optional>
#include <string>

#include "com/guid.h"

namespace winsim::com::detail {

std::u16string GuidText(REFGUID guid);
// Either case; braces required.
std::optional<GUID> ParseGuid(std::u16string_view text);

}  // namespace winsim::com::detail
