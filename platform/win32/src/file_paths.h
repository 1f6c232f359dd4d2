// Shared by the file functions: turning a caller's path into a host path and
// a failed host call into the code Windows would give.
#pragma once

#include <filesystem>
#include <optional>

#include "win32/types.h"

namespace winsim::detail {

// The host path for a caller's path; empty or null paths fail with
// ERROR_PATH_NOT_FOUND (as on Windows).
std::optional<std::filesystem::path> HostPathOf(LPCWSTR path);

// errno after a call on `path`: ENOENT reads ERROR_FILE_NOT_FOUND when the
// folder exists and ERROR_PATH_NOT_FOUND when it does not.
DWORD SetLastErrorForPath(int error, const std::filesystem::path& path);

}  // namespace winsim::detail
