/*
 * Puts the manager, the bridge and the dialog library together for a test and collects what they
 * do. Each device change enters through OnDeviceChange, which stores a copy of the record and then
 * passes it to the bridge; the bridge's calls can be read back through RefreshedLists. The
 * callback does not run in step with the test, so the list is guarded by a mutex and tests poll
 * with WaitUntil before they look. SetUp has to fill the install folder before StartManager runs,
 * as the manager reads its device file from there.
 */
#include "PeripheralTestSupport.h"

#include <winsim/machine.h>
#include <winsim/usb_bus.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <thread>

#include "dialoglib/DialogLibTesting.h"
#include "foundation/bridge/MVUILayer.h"
#include "seal/peripheral/PeripheralManager.h"

namespace peripheral_test {

namespace {

std::mutex g_mutex;
std::vector<DeviceChangeRecord> g_handedOver;

// The add-in object's device callback: arrivals to InsertDeivce, removals to
// RemoveDeivce.
void OnDeviceChange(DeviceChangeRecord* record, std::int32_t action, std::int32_t) {
  {
    // The lock covers the push only and is released before the bridge is called. That call can be
    // held for a long time, as in the stop test, and HandedOver would block with it if the lock
    // were still taken.
    std::lock_guard lock(g_mutex);
    g_handedOver.push_back(*record);
  }
  if (action != 0)
    GetUILayer().InsertDeivce(*record);
  else
    GetUILayer().RemoveDeivce(*record);
}

}  // namespace

void PeripheralTest::SetUp() {
  const std::filesystem::path folder = dialoglib::testing::InstallDialogLibrary();
  dialoglib::testing::WriteAnswersText("{}");
  dialoglib::testing::ClearCalls();
  // Overwriting matters because a test may have removed or spoiled the file; each one starts from
  // the good copy.
  std::filesystem::copy_file(WINSIM_DLV_XML, folder / "DLV.xml", std::filesystem::copy_options::overwrite_existing);
  for (const auto build : {skf::testing::Build::MToken, skf::testing::Build::SkfApi}) {
    const std::filesystem::path library = skf::testing::BuiltLibrary(build);
    std::filesystem::copy_file(library, folder / library.filename(), std::filesystem::copy_options::overwrite_existing);
  }
  skf::testing::ClearFaults();
  skf::testing::ClearCalls();
}

void PeripheralTest::StartManager() {
  // The bridge comes first, since the callback uses it as soon as the watcher runs.
  ASSERT_EQ(0, GetUILayer().InitUILayer());
  CPeripheralManager::CloseNotifyEvents();
  CPeripheralManager::Init(kInstallFolder, "OfficeDeviceLog");
  ASSERT_EQ(0, CPeripheralManager::StartThread());
  ASSERT_EQ(0, CPeripheralManager::StartDeviceChangeWatcher(&OnDeviceChange, 0, 0));
  // The registrations may appear only after StartDeviceChangeWatcher has returned. A device
  // plugged before that could go unnoticed.
  ASSERT_TRUE(WaitUntil([] { return winsim::testing::DeviceNotificationRegistrations().size() == 4; }))
      << "the notification window never registered";
}

std::string PeripheralTest::NewKey(const std::string& serial, skf::testing::Build build,
                                   std::optional<std::string> application, bool withFile4, bool plugged) {
  skf::testing::KeyOptions options;
  options.build = build;
  options.serial = serial;
  options.application = std::move(application);
  options.withFile4 = withFile4;
  options.plugged = plugged;
  return skf::testing::CreateKey(options);
}

std::vector<DeviceChangeRecord> HandedOver() {
  std::lock_guard lock(g_mutex);
  return g_handedOver;
}

bool WaitForHandOvers(std::size_t count, std::chrono::milliseconds limit) {
  return WaitUntil([count] { return HandedOver().size() >= count; }, limit);
}

// An empty inner list is a call without devices; an empty outer list means there was no call at
// all.
std::vector<std::vector<std::string>> RefreshedLists() {
  std::vector<std::vector<std::string>> lists;
  for (const Json::Value& call : dialoglib::testing::CallsOf("RefreshDeivce")) {
    std::vector<std::string> names;
    for (const Json::Value& device : call["args"]["devices"]) names.push_back(device["name"].asString());
    lists.push_back(std::move(names));
  }
  return lists;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the deadline, so one that already holds succeeds even with a
  // limit of zero.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::string NameOf(const DeviceChangeRecord& record) {
  const char* name = record.device.name;
  // The search stops at the end of the field, so a name that fills it without a terminator is
  // still read within bounds.
  return {name, std::find(name, name + sizeof record.device.name, '\0')};
}

std::u16string SerialOf(const DeviceChangeRecord& record) {
  const char16_t* serial = record.device.serial;
  // The bound counts char16_t units; sizeof would give bytes, twice as many.
  return {serial, std::find(serial, serial + 128, u'\0')};
}

std::vector<std::string> DeviceLogLines() {
  std::vector<std::string> lines;
  const std::filesystem::path file =
      winsim::ToHostPath(std::string_view(kInstallFolder)) / "log" / "OfficeDeviceLog_01.log";
  // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty list, not
  // an error.
  std::ifstream stream(file, std::ios::binary);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

}  // namespace peripheral_test
