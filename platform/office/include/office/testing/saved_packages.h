// Tests watch every .docx and .xlsx the engine writes, so each saved package
// can be checked as Word and Excel would open it, whichever test saved it.
#pragma once

#include <filesystem>
#include <functional>

namespace winsim::office::testing {

using SavedPackageWatcher = std::function<void(const std::filesystem::path&)>;

// Called with the path after every successful save, on the saving thread;
// replaces the watcher before it (an empty one watches nothing).
void WatchSavedPackages(SavedPackageWatcher watcher);

}  // namespace winsim::office::testing
