// The signing devices the dialog library is told about. The peripheral
// manager's watcher thread changes the list while the UI thread copies it for
// the account dialog, so every change and every copy happens under one lock,
// and the lock is never held while the library runs.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "common/records/DeviceChangeRecord.h"

class UILayerDeviceList {
 public:
  void Append(const DeviceChangeRecord& record);
  // Removes every record whose device name equals the given record's name
  // byte for byte; answers how many went.
  std::size_t RemoveByName(const DeviceChangeRecord& record);
  std::vector<DeviceChangeRecord> Copy() const;
  // The add-in never empties the list; tests start from an empty one.
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<DeviceChangeRecord> records_;
};

// The module-wide list shared by every bridge object.
UILayerDeviceList& GetUILayerDeviceList();
