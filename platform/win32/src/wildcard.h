// Matching file names against FindFirstFileW patterns ("*", "?", "*.ext"),
// without regard to letter case, as Windows does.
#pragma once

#include <string_view>

namespace winsim::detail {

bool MatchesPattern(std::u16string_view pattern, std::u16string_view name);

}  // namespace winsim::detail
