/*
 * Holds one process-wide path that the testing function sets and the detail function reads, both
 * under the mutex. Readers get a copy, and setting nullopt removes the override.
 */
#include "main_module_path.h"

#include <mutex>

#include "winsim/module_testing.h"

namespace {

std::mutex g_mutex;
std::optional<std::u16string> g_path;

}  // namespace

namespace winsim::detail {

std::optional<std::u16string> MainModulePathOverride() {
  std::lock_guard lock(g_mutex);
  return g_path;
}

}  // namespace winsim::detail

namespace winsim::testing {

void SetMainModulePath(std::optional<std::u16string> windowsPath) {
  std::lock_guard lock(g_mutex);
  g_path = std::move(windowsPath);
}

}  // namespace winsim::testing
