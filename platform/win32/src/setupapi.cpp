// SetupDi functions over snapshots of the simulated device bus.
#include "win32/setupapi.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "call_log.h"
#include "log.h"
#include "usb_bus_state.h"
#include "win32/kernel.h"
#include "win32/registry.h"

using winsim::detail::Log;
using winsim::detail::UsbDevice;

namespace {

// GUID_DEVCLASS_USB {36FC9E60-C465-11CF-8056-444553540000}: the setup class of
// every device on the bus.
constexpr GUID kUsbSetupClass{0x36FC9E60, 0xC465, 0x11CF, {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// One result of GetClassDevsW. Its contents are not changed once it is in the table, which is why
// the functions below read it without holding the table's lock.
struct DeviceInfoSet {
  GUID interfaceClass;
  std::vector<UsbDevice> devices;  // the snapshot, in plug order
};

struct SetTable {
  std::mutex mutex;
  // The key is the address of the set it maps to, so two live sets cannot share a handle.
  std::map<HDEVINFO, std::shared_ptr<DeviceInfoSet>> sets;
};

SetTable& Sets() {
  static auto* table = new SetTable();
  return *table;
}

// Hands back shared ownership, so a set that another thread destroys in the meantime stays alive
// until the current call is done with it. On an unknown handle it sets the last error itself, and
// callers just return their failure value.
std::shared_ptr<DeviceInfoSet> FindSet(HDEVINFO set, const char* function) {
  SetTable& table = Sets();
  std::lock_guard lock(table.mutex);
  const auto found = table.sets.find(set);
  if (found != table.sets.end()) return found->second;
  Log().warn("{}: {} is not a device information set", function, set);
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

// Each body calls this before looking at its arguments, so a planned fault takes effect even when
// the arguments are wrong. The name passed must be the exported function's name, since that is
// what the fault is looked up by.
bool Failed(const char* function) {
  if (const auto code = winsim::detail::PlannedFault(function)) {
    SetLastError(*code);
    return true;
  }
  return false;
}

// The device a SP_DEVINFO_DATA or SP_DEVICE_INTERFACE_DATA names: the
// snapshot index is kept in its Reserved field, plus one.
const UsbDevice* DeviceAt(const DeviceInfoSet& set, ULONG_PTR reserved) {
  // Zero means the structure was never filled in by an enumeration. With three devices, 1 to 3 are
  // accepted and map to indexes 0 to 2. The pointer returned is valid only while the caller holds
  // the set.
  if (reserved == 0 || reserved > set.devices.size()) return nullptr;
  return &set.devices[reserved - 1];
}

}  // namespace

// The entries' bodies; the exported entries below log each call.
namespace body {

HDEVINFO GetClassDevsW(const GUID* classGuid, LPCWSTR enumerator, HWND, DWORD flags) {
  // This function reports failure as INVALID_HANDLE_VALUE, not as null, and callers have to test
  // for that.
  if (Failed("SetupDiGetClassDevsW")) return INVALID_HANDLE_VALUE;
  if ((flags & DIGCF_DEVICEINTERFACE) == 0 || classGuid == nullptr || enumerator != nullptr ||
      (flags & DIGCF_ALLCLASSES) != 0) {
    Log().warn("SetupDiGetClassDevsW: only interface-class sets without an enumerator are modelled (flags {:#x})",
               flags);
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto set = std::make_shared<DeviceInfoSet>();
  set->interfaceClass = *classGuid;
  // Matching devices are copied, so a later change on the bus does not alter this set or shift its
  // indexes. If nothing matches, the empty set still gets a valid handle, and enumerating it ends
  // at index 0.
  for (const UsbDevice& device : winsim::detail::BusDevices())
    if (winsim::detail::ExposesClass(device, *classGuid)) set->devices.push_back(device);
  // Taken before the std::move below, which leaves the local pointer empty.
  const auto handle = static_cast<HDEVINFO>(set.get());
  SetTable& table = Sets();
  std::lock_guard lock(table.mutex);
  table.sets[handle] = std::move(set);
  return handle;
}

// Callers count index up from 0 until the call fails with ERROR_NO_MORE_ITEMS. Nothing about the
// position is kept in the set, so indexes can be asked for in any order and repeated.
BOOL EnumDeviceInterfaces(HDEVINFO handle, PSP_DEVINFO_DATA device, const GUID* interfaceClass, DWORD index,
                          PSP_DEVICE_INTERFACE_DATA interfaceData) {
  if (Failed("SetupDiEnumDeviceInterfaces")) return FALSE;
  const auto set = FindSet(handle, "SetupDiEnumDeviceInterfaces");
  if (set == nullptr) return FALSE;
  if (device != nullptr || interfaceClass == nullptr || interfaceData == nullptr) {
    Log().warn("SetupDiEnumDeviceInterfaces: only a class with no device filter is modelled");
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The caller must set cbSize beforehand; a mismatch means its structure has a different layout,
  // and nothing is written to it.
  if (interfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  // A class other than the one the set was built for is treated as having no members, so it ends
  // the loop in the same way as running past the last device.
  if (*interfaceClass != set->interfaceClass || index >= set->devices.size()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  interfaceData->InterfaceClassGuid = set->interfaceClass;
  interfaceData->Flags = SPINT_ACTIVE;
  // The offset of one keeps a zeroed structure from passing for device 0: index 0 is stored as 1,
  // and DeviceAt subtracts it again.
  interfaceData->Reserved = index + 1;
  return TRUE;
}

// Usually called twice: first with a null detail to learn the size, which fails with
// ERROR_INSUFFICIENT_BUFFER, then with a buffer of that size. The path is rebuilt from the
// snapshot on both calls.
BOOL GetDeviceInterfaceDetailW(HDEVINFO handle, PSP_DEVICE_INTERFACE_DATA interfaceData,
                               PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD detailSize, DWORD* requiredSize,
                               PSP_DEVINFO_DATA device) {
  if (Failed("SetupDiGetDeviceInterfaceDetailW")) return FALSE;
  const auto set = FindSet(handle, "SetupDiGetDeviceInterfaceDetailW");
  if (set == nullptr) return FALSE;
  // The null test comes first, so cbSize is read only through a valid pointer. The detail and
  // device structures are optional, and their sizes are checked only when they are given.
  if (interfaceData == nullptr || interfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA) ||
      (detail != nullptr && detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) ||
      (device != nullptr && device->cbSize != sizeof(SP_DEVINFO_DATA))) {
    SetLastError(interfaceData == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  const UsbDevice* found = DeviceAt(*set, interfaceData->Reserved);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::u16string path = winsim::detail::InterfacePath(*found, set->interfaceClass);
  // Counts bytes, not characters: the fixed part before DevicePath, then the path and its
  // terminator. A path of 40 units needs that offset plus 41 * 2 = 82 bytes.
  const auto needed =
      static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) + (path.size() + 1) * sizeof(WCHAR));
  // Written before the size test, so the caller learns the size from the failing call as well.
  if (requiredSize != nullptr) *requiredSize = needed;
  if (detail == nullptr || detailSize < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(detail->DevicePath, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  // Reached only on success, so a call that merely measures leaves device untouched. Copying
  // Reserved is what lets GetDeviceRegistryPropertyW find the same device later.
  if (device != nullptr) {
    device->ClassGuid = kUsbSetupClass;
    device->DevInst = static_cast<DWORD>(interfaceData->Reserved);
    device->Reserved = interfaceData->Reserved;
  }
  return TRUE;
}

// The device structure must come from GetDeviceInterfaceDetailW with the same set, because its
// Reserved value is an index into that set's snapshot. Against another set, the number could
// select a different device.
BOOL GetDeviceRegistryPropertyW(HDEVINFO handle, PSP_DEVINFO_DATA device, DWORD property, DWORD* valueType,
                                BYTE* buffer, DWORD bufferSize, DWORD* requiredSize) {
  if (Failed("SetupDiGetDeviceRegistryPropertyW")) return FALSE;
  const auto set = FindSet(handle, "SetupDiGetDeviceRegistryPropertyW");
  if (set == nullptr) return FALSE;
  if (device == nullptr || device->cbSize != sizeof(SP_DEVINFO_DATA)) {
    SetLastError(device == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  if (property != SPDRP_HARDWAREID) {
    Log().warn("SetupDiGetDeviceRegistryPropertyW: property {} is not modelled", property);
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  const UsbDevice* found = DeviceAt(*set, device->Reserved);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::u16string ids = winsim::detail::HardwareIds(*found);
  // The length is taken from the string object, so null characters inside the list are counted and
  // copied. No terminator is added here; the bytes are exactly those HardwareIds returned.
  const auto needed = static_cast<DWORD>(ids.size() * sizeof(WCHAR));
  // Size and type are both reported before the buffer is checked, so a measuring call with a null
  // buffer gets them although it returns FALSE.
  if (requiredSize != nullptr) *requiredSize = needed;
  if (valueType != nullptr) *valueType = REG_MULTI_SZ;
  if (buffer == nullptr || bufferSize < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, ids.data(), needed);
  return TRUE;
}

BOOL DestroyDeviceInfoList(HDEVINFO handle) {
  if (Failed("SetupDiDestroyDeviceInfoList")) return FALSE;
  SetTable& table = Sets();
  std::lock_guard lock(table.mutex);
  // Drops only the table's reference. A call on another thread that already went through FindSet
  // finishes with its own, while new calls with this handle fail. Destroying the same handle twice
  // fails the second time.
  if (table.sets.erase(handle) == 0) {
    Log().warn("SetupDiDestroyDeviceInfoList: {} is not a device information set", handle);
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

}  // namespace body

// The first lambda tells LoggedCall which results count as failures, and the second runs the body.
// The test here is INVALID_HANDLE_VALUE, while the BOOL functions below test for FALSE.
extern "C" HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, LPCWSTR enumerator, HWND owner, DWORD flags) {
  return winsim::detail::LoggedCall(
      "SetupDiGetClassDevsW", {}, [](HDEVINFO set) { return set == INVALID_HANDLE_VALUE; },
      [&] { return body::GetClassDevsW(classGuid, enumerator, owner, flags); });
}

extern "C" BOOL SetupDiEnumDeviceInterfaces(HDEVINFO handle, PSP_DEVINFO_DATA device, const GUID* interfaceClass,
                                            DWORD index, PSP_DEVICE_INTERFACE_DATA interfaceData) {
  return winsim::detail::LoggedCall(
      "SetupDiEnumDeviceInterfaces", {}, [](BOOL done) { return done == FALSE; },
      [&] { return body::EnumDeviceInterfaces(handle, device, interfaceClass, index, interfaceData); });
}

extern "C" BOOL SetupDiGetDeviceInterfaceDetailW(HDEVINFO handle, PSP_DEVICE_INTERFACE_DATA interfaceData,
                                                 PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD detailSize,
                                                 DWORD* requiredSize, PSP_DEVINFO_DATA device) {
  return winsim::detail::LoggedCall(
      "SetupDiGetDeviceInterfaceDetailW", {}, [](BOOL done) { return done == FALSE; },
      [&] { return body::GetDeviceInterfaceDetailW(handle, interfaceData, detail, detailSize, requiredSize, device); });
}

extern "C" BOOL SetupDiGetDeviceRegistryPropertyW(HDEVINFO handle, PSP_DEVINFO_DATA device, DWORD property,
                                                  DWORD* valueType, BYTE* buffer, DWORD bufferSize,
                                                  DWORD* requiredSize) {
  return winsim::detail::LoggedCall(
      "SetupDiGetDeviceRegistryPropertyW", {}, [](BOOL done) { return done == FALSE; },
      [&] {
        return body::GetDeviceRegistryPropertyW(handle, device, property, valueType, buffer, bufferSize, requiredSize);
      });
}

extern "C" BOOL SetupDiDestroyDeviceInfoList(HDEVINFO handle) {
  return winsim::detail::LoggedCall(
      "SetupDiDestroyDeviceInfoList", {}, [](BOOL done) { return done == FALSE; },
      [&] { return body::DestroyDeviceInfoList(handle); });
}
