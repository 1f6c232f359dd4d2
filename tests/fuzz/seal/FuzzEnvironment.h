// Each fuzz program runs in a simulated machine and temporary folder of its
// own, as the tests do.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

inline void UseFreshSimulatedMachine() {
  std::string pattern = (std::filesystem::temp_directory_path() / "winsim-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  const std::filesystem::path root(pattern);
  std::filesystem::create_directories(root / "machine");
  std::filesystem::create_directories(root / "tmp");
  setenv("WINSIM_ROOT", (root / "machine").c_str(), 1);
  setenv("TMPDIR", (root / "tmp").c_str(), 1);
}
