/*
 * Keeps a process-wide list of interface classes whose notification registration must fail, each
 * with the error code to report. Tests add entries and clear them, and the registration call looks
 * its class up; one mutex guards all three.
 */
#include "device_faults.h"

#include <mutex>
#include <vector>

#include "winsim/usb_bus.h"

namespace winsim::detail {

namespace {

struct ClassFault {
  GUID classGuid;
  DWORD code;
};

struct Faults {
  std::mutex mutex;
  std::vector<ClassFault> notifications;
};

Faults& TheFaults() {
  static auto* faults = new Faults();
  return *faults;
}

}  // namespace

std::optional<DWORD> DeviceNotificationFault(const GUID& classGuid) {
  Faults& faults = TheFaults();
  std::lock_guard lock(faults.mutex);
  // The first entry for a class wins: after codes 5 and then 87 for one class, the answer stays 5
  // until the list is cleared.
  for (const ClassFault& fault : faults.notifications)
    if (fault.classGuid == classGuid) return fault.code;
  return std::nullopt;
}

}  // namespace winsim::detail

namespace winsim::testing {

void FailDeviceNotificationFor(const GUID& classGuid, DWORD errorCode) {
  auto& faults = detail::TheFaults();
  std::lock_guard lock(faults.mutex);
  faults.notifications.push_back({classGuid, errorCode});
}

void ClearDeviceFaults() {
  auto& faults = detail::TheFaults();
  std::lock_guard lock(faults.mutex);
  faults.notifications.clear();
}

}  // namespace winsim::testing
