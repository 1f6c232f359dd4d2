// Shared set-up of the bridge tests: the stand-in dialog library installed
// in the simulated machine, an empty device list, and the add-in log of the
// test thread opened so the bridge's trace lines can be read back.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dialoglib/DialogLibTesting.h"
#include "foundation/bridge/MVUILayer.h"

namespace bridge_testing {

inline const std::string kInstallFolderUtf8 = "C:\\Program Files\\Vantrel\\";

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Installs the library file and starts a bridge on it (result checked).
  std::unique_ptr<MVUILayer> StartBridge(
      const std::filesystem::path& library = dialoglib::testing::BuiltDialogLibrary());

  // The lines of the add-in log written so far on this thread.
  std::vector<std::string> AddinLogLines() const;

 private:
  std::filesystem::path logFolder_;
};

DeviceChangeRecord MakeDevice(const std::string& name, std::int32_t state);
HWND FakeWindow(std::uintptr_t value);

}  // namespace bridge_testing
