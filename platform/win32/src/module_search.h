// Where LoadLibrary looks for a module named without a folder: the folder set
// by SetDllDirectoryW, then the program's own folder, then the host loader's
// own search.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace winsim::detail {

void SetDllDirectory(std::optional<std::filesystem::path> folder);

// The file to load for a bare module name, or null to leave the search to
// the host loader. Names match without regard to case, as on Windows.
std::optional<std::filesystem::path> SearchModule(const std::string& fileName);

std::filesystem::path ProgramPath();

}  // namespace winsim::detail
