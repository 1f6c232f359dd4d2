#include "office/testing/saved_packages.h"

#include <mutex>

#include "testing/saved_package_watch.h"

namespace winsim::office::testing {

namespace {

std::mutex& Guard() {
  static std::mutex guard;
  return guard;
}

SavedPackageWatcher& Watcher() {
  static SavedPackageWatcher watcher;
  return watcher;
}

}  // namespace

void WatchSavedPackages(SavedPackageWatcher watcher) {
  const std::lock_guard lock(Guard());
  Watcher() = std::move(watcher);
}

namespace detail {

void NoteSavedPackage(const std::filesystem::path& path) {
  SavedPackageWatcher watcher;
  {
    const std::lock_guard lock(Guard());
    watcher = Watcher();
  }
  if (watcher) watcher(path);
}

}  // namespace detail

}  // namespace winsim::office::testing
