// Every test process runs in a fresh simulated machine and a fresh temporary
// folder, so no test sees another's registry, settings or logs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "library_caches.h"
#include "test_environment.h"

namespace {

std::filesystem::path MakeFreshFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "winsim-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  return pattern;
}

std::filesystem::path g_sandbox;

}  // namespace

// The drawing libraries' caches are not leaks of ours (library_caches.h).
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return winsim::testing::kLibraryCacheSuppressions;
}

namespace winsim::testing {
const std::filesystem::path& Sandbox() { return g_sandbox; }
}  // namespace winsim::testing

int main(int argc, char** argv) {
  g_sandbox = MakeFreshFolder();
  std::filesystem::create_directories(g_sandbox / "machine");
  std::filesystem::create_directories(g_sandbox / "tmp");
  setenv("WINSIM_ROOT", (g_sandbox / "machine").c_str(), 1);
  setenv("TMPDIR", (g_sandbox / "tmp").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);  // windows are drawn, never shown

  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();

  if (std::getenv("WINSIM_KEEP_SANDBOX") == nullptr) {
    std::error_code ignored;
    std::filesystem::remove_all(g_sandbox, ignored);
  }
  return result;
}
