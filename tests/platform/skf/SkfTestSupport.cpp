/*
 * Loads a library for the length of a scope, resets the simulated machine around each test and
 * creates soft keys for it. A key stays plugged in until a later SetUp unplugs it, so tests create
 * theirs in the body, after SetUp has run.
 */
#include "SkfTestSupport.h"

#include <winsim/machine.h>
#include <winsim/usb_bus.h>

namespace skf_test {

LoadedLibrary::LoadedLibrary(const std::filesystem::path& file) {
  module_ = LoadLibraryW(winsim::FromHostPath(file).c_str());
  EXPECT_NE(nullptr, module_) << file;
}

LoadedLibrary::~LoadedLibrary() {
  if (module_ != nullptr) FreeLibrary(module_);
}

void SkfTest::SetUp() {
  skf::testing::ClearFaults();
  skf::testing::ClearCalls();
  for (const auto& device : winsim::testing::PresentUsbDevices())
    winsim::testing::UnplugUsbDevice(device.vid, device.pid, device.serial);
}

// Clears again after the test, so a fault it planned but never used up cannot reach tests outside
// this fixture.
void SkfTest::TearDown() { skf::testing::ClearFaults(); }

std::string MakeKey(const std::string& serial, std::optional<std::string> application, bool withFile4) {
  skf::testing::KeyOptions options;
  options.serial = serial;
  options.application = std::move(application);
  options.withFile4 = withFile4;
  return skf::testing::CreateKey(options);
}

}  // namespace skf_test
