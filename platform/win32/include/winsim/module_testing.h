// Test control of the program's own module path. Production code never
// includes this header; the host runner does, to pass for Word or Excel.
#pragma once

#include <optional>
#include <string>

namespace winsim::testing {

// GetModuleFileNameW(null) answers this Windows path (the file need not
// exist); nullopt goes back to the real program file. The module search
// still uses the real program folder.
void SetMainModulePath(std::optional<std::u16string> windowsPath);

}  // namespace winsim::testing
