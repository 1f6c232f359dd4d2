#include "foundation/bridge/UILayerDeviceList.h"

#include <algorithm>
#include <string_view>

namespace {

// The name field is a fixed 128-byte buffer; a name that fills it without a
// terminating zero must not be read past its end.
std::string_view DeviceName(const DeviceChangeRecord& record) {
  const char* name = record.device.name;
  return {name, std::find(name, name + sizeof record.device.name, '\0')};
}

}  // namespace

void UILayerDeviceList::Append(const DeviceChangeRecord& record) {
  std::lock_guard lock(mutex_);
  records_.push_back(record);
}

std::size_t UILayerDeviceList::RemoveByName(const DeviceChangeRecord& record) {
  const std::string_view name = DeviceName(record);
  std::lock_guard lock(mutex_);
  return std::erase_if(records_, [name](const DeviceChangeRecord& listed) { return DeviceName(listed) == name; });
}

std::vector<DeviceChangeRecord> UILayerDeviceList::Copy() const {
  std::lock_guard lock(mutex_);
  return records_;
}

void UILayerDeviceList::Clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

UILayerDeviceList& GetUILayerDeviceList() {
  // The watcher thread may still hand over a device while the process ends.
  static auto* list = new UILayerDeviceList();
  return *list;
}
