// The test module carrying data/ResourceProbe.resources.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "win32/resources.h"
#include "windows.h"
#include "winsim/machine.h"

// Loads the probe module before a test and frees it afterwards, so pointers into its resources
// must not outlive the test.
class ProbeModule : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryW(winsim::Utf8ToUtf16(RESOURCE_PROBE_MODULE).c_str());
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when the assertion in SetUp has failed, and then there is no module to
    // free.
    if (module_ != nullptr) FreeLibrary(module_);
  }

  static std::vector<unsigned char> DataFile(const std::string& name) {
    std::ifstream in(std::string(RESOURCE_DATA_DIR) + "/" + name, std::ios::binary);
    // A file that cannot be opened gives an empty vector, so callers have to check for that
    // themselves.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The resource's bytes, empty when it is missing.
  std::vector<unsigned char> Bytes(LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(module_, name, type);
    if (found == nullptr) return {};
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(module_, found)));
    if (data == nullptr) return {};
    return {data, data + SizeofResource(module_, found)};
  }

  HMODULE module_ = nullptr;
};
