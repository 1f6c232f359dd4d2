// The add-in's device side as its start-up sets it up: the dialog-library
// stand-in behind the real bridge, "DLV.xml" and both key libraries in the
// install folder, and the peripheral manager started with a callback that
// hands each change to the bridge, as the add-in object does.
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/records/DeviceChangeRecord.h"
#include "skf/testing.h"

namespace peripheral_test {

inline const std::string kInstallFolder = "C:\\Program Files\\Vantrel\\";

class PeripheralTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // CloseNotifyEvents, Init(install folder, "OfficeDeviceLog"), StartThread,
  // StartDeviceChangeWatcher; returns once the notification window listens.
  void StartManager();

  // A new key (or one with the application) plugged before or after the start.
  std::string NewKey(const std::string& serial, skf::testing::Build build = skf::testing::Build::MToken,
                     std::optional<std::string> application = std::nullopt, bool withFile4 = false,
                     bool plugged = true);
};

// Every record the callback got, in order.
std::vector<DeviceChangeRecord> HandedOver();
// Waits until at least `count` records were handed over (false on time-out).
bool WaitForHandOvers(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(20));
// The device names of the dialog library's RefreshDeivce calls, one list per call.
std::vector<std::vector<std::string>> RefreshedLists();
// Waits until the condition holds or the limit passes.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(20));

std::string NameOf(const DeviceChangeRecord& record);
std::u16string SerialOf(const DeviceChangeRecord& record);
// Lines of the manager's log "OfficeDeviceLog_01.log" (ANSI, as written).
std::vector<std::string> DeviceLogLines();

}  // namespace peripheral_test
