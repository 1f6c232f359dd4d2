// A soft-key library loaded the way the add-in loads it (LoadLibraryW by
// path, entries by name), in a fresh machine state per test.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include "skf/testing.h"
#include "skf/skfapi.h"

namespace skf_test {

class LoadedLibrary {
 public:
  explicit LoadedLibrary(const std::filesystem::path& file);
  ~LoadedLibrary();
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  HMODULE Module() const { return module_; }
  template <typename Function>
  Function Get(const char* name) const {
    return reinterpret_cast<Function>(GetProcAddress(module_, name));
  }

 private:
  HMODULE module_ = nullptr;
};

class SkfTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// A plugged key of the mtoken build with the given application.
std::string MakeKey(const std::string& serial, std::optional<std::string> application = std::nullopt,
                    bool withFile4 = false);

}  // namespace skf_test
