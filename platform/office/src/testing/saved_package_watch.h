// The engine's side of the saved-package watcher (office/testing/saved_packages.h).
#pragma once

#include <filesystem>

namespace winsim::office::testing::detail {

void NoteSavedPackage(const std::filesystem::path& path);

}  // namespace winsim::office::testing::detail
