#include "device_faults.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "winsim/usb_bus.h"

namespace winsim::detail {

namespace {

struct NthCallFault {
  unsigned nth;
  DWORD code;
};

struct ClassFault {
  GUID classGuid;
  DWORD code;
};

struct Faults {
  std::mutex mutex;
  std::map<std::string, unsigned, std::less<>> calls;
  std::map<std::string, std::vector<NthCallFault>, std::less<>> setupDi;
  std::vector<ClassFault> notifications;
};

Faults& TheFaults() {
  static auto* faults = new Faults();
  return *faults;
}

}  // namespace

std::optional<DWORD> SetupDiCallFault(std::string_view function) {
  Faults& faults = TheFaults();
  std::lock_guard lock(faults.mutex);
  const auto planned = faults.setupDi.find(function);
  if (planned == faults.setupDi.end()) return std::nullopt;
  const unsigned call = ++faults.calls[std::string(function)];
  for (const NthCallFault& fault : planned->second)
    if (fault.nth == call) return fault.code;
  return std::nullopt;
}

std::optional<DWORD> DeviceNotificationFault(const GUID& classGuid) {
  Faults& faults = TheFaults();
  std::lock_guard lock(faults.mutex);
  for (const ClassFault& fault : faults.notifications)
    if (fault.classGuid == classGuid) return fault.code;
  return std::nullopt;
}

}  // namespace winsim::detail

namespace winsim::testing {

void FailSetupDiCall(std::string_view function, unsigned nth, DWORD errorCode) {
  auto& faults = detail::TheFaults();
  std::lock_guard lock(faults.mutex);
  auto& planned = faults.setupDi[std::string(function)];
  // Counted from now: a plan made after some calls still means "the n-th next".
  if (planned.empty()) faults.calls[std::string(function)] = 0;
  planned.push_back({nth + faults.calls[std::string(function)], errorCode});
}

void FailDeviceNotificationFor(const GUID& classGuid, DWORD errorCode) {
  auto& faults = detail::TheFaults();
  std::lock_guard lock(faults.mutex);
  faults.notifications.push_back({classGuid, errorCode});
}

void ClearDeviceFaults() {
  auto& faults = detail::TheFaults();
  std::lock_guard lock(faults.mutex);
  faults.calls.clear();
  faults.setupDi.clear();
  faults.notifications.clear();
}

}  // namespace winsim::testing
