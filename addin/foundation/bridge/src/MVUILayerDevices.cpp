// Device hand-overs from the peripheral manager's watcher thread. The list is
// copied under its lock and the lock is released before the library runs, so
// RefreshDeivce may run while a dialog entry is open on the UI thread.
#include <algorithm>
#include <string>

#include "foundation/bridge/MVUILayer.h"
#include "foundation/bridge/UILayerDeviceList.h"
#include "foundation/logging/PerformanceProfiler.h"

namespace {

constexpr std::int32_t kKeyReady = 1;

}  // namespace

void MVUILayer::InsertDeivce(const DeviceChangeRecord& record) {
  const char* name = record.device.name;
  const char* nameEnd = std::find(name, name + sizeof record.device.name, '\0');
  // The device name is outside text: it travels only as the timer's name.
  GetPerformanceProfiler().Start("SetupEleSeal InsertDeivce " + std::string(name, nameEnd));
  if (record.device.state == kKeyReady) GetUILayerDeviceList().Append(record);
  RefreshDevices(currentDialog_.load());
}

void MVUILayer::RemoveDeivce(const DeviceChangeRecord& record) {
  GetUILayerDeviceList().RemoveByName(record);
  RefreshDevices(currentDialog_.load());
}
