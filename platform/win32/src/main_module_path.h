// The path GetModuleFileName answers for the program itself, when a test
// (or the host runner) has set one: a host is one runner binary that must
// read as "C:\...\Office16\WINWORD.EXE" to the add-in.
#pragma once

#include <optional>
#include <string>

namespace winsim::detail {

std::optional<std::u16string> MainModulePathOverride();

}  // namespace winsim::detail
