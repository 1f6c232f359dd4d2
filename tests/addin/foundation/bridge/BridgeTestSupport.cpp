/*
 * Gives each bridge test a fresh start: no recorded library calls, no prepared answers, an empty
 * device list and a log folder of its own. A test then calls StartBridge, which installs the
 * library before the bridge looks for it, and reads the traces back through AddinLogLines. The
 * device list outlives a single test, so it is emptied both before and after.
 */
#include "BridgeTestSupport.h"

#include <cstring>
#include <fstream>

#include "foundation/bridge/UILayerDeviceList.h"
#include "foundation/logging/LogManager.h"
#include "test_environment.h"

namespace bridge_testing {

void BridgeTest::SetUp() {
  dialoglib::testing::ClearCalls();
  dialoglib::testing::WriteAnswersText("{}");
  GetUILayerDeviceList().Clear();
  // Named after the running test, so that one test never counts another's lines.
  logFolder_ = winsim::testing::Sandbox() /
               ("addin-log-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::filesystem::create_directories(logFolder_);
  GetThreadLogManager().OpenLogFile(logFolder_.string(), "bridge");
}

void BridgeTest::TearDown() { GetUILayerDeviceList().Clear(); }

std::unique_ptr<MVUILayer> BridgeTest::StartBridge(const std::filesystem::path& library) {
  dialoglib::testing::InstallDialogLibrary(library);
  auto layer = std::make_unique<MVUILayer>();
  // An EXPECT, because the fatal ASSERT forms cannot be used in a function that returns a value.
  EXPECT_EQ(0, layer->InitUILayer());
  return layer;
}

std::vector<std::string> BridgeTest::AddinLogLines() const {
  std::vector<std::string> lines;
  // Files come in no particular order; only lines of the same file keep their sequence.
  for (const auto& entry : std::filesystem::directory_iterator(logFolder_)) {
    std::ifstream file(entry.path());
    for (std::string line; std::getline(file, line);) lines.push_back(line);
  }
  return lines;
}

DeviceChangeRecord MakeDevice(const std::string& name, std::int32_t state) {
  DeviceChangeRecord record;
  record.action = 1;
  record.device.present = 1;
  record.device.kind = 1;
  record.device.state = state;
  // Cut at the size of the field: a name of 128 bytes fills it and leaves no terminating zero.
  std::memcpy(record.device.name, name.data(), std::min(name.size(), sizeof record.device.name));
  return record;
}

HWND FakeWindow(std::uintptr_t value) { return reinterpret_cast<HWND>(value); }

}  // namespace bridge_testing
