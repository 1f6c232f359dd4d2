// Device-notification registrations and the announcements of the bus: what
// Windows sends a registered window when a device comes or goes.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "device_faults.h"
#include "log.h"
#include "usb_bus_state.h"
#include "win32/device_notify.h"
#include "win32/kernel.h"
#include "win32/message.h"
#include "window_manager.h"

using winsim::detail::Log;
using winsim::detail::UsbDevice;
using winsim::testing::DeviceNotificationRegistration;

namespace {

constexpr UINT kDefaultTimeout = 30000;

// The mutex guards the lists and the handle counter. The timeout is atomic instead, so that Send
// can read it without taking the lock.
struct Registry {
  std::mutex mutex;
  std::vector<DeviceNotificationRegistration> registrations;  // registration order
  std::uintptr_t next = 0x00DE0000;
  std::atomic<UINT> timeout{kDefaultTimeout};
  // Records of announcements a window did not answer in time: the window may
  // still read them, so they are kept for the life of the process.
  std::vector<std::unique_ptr<std::vector<std::uint8_t>>> abandoned;
};

Registry& TheRegistry() {
  static auto* registry = new Registry();
  return *registry;
}

bool IsAlive(HWND window) { return winsim::detail::OwnerThreadOf(window) != 0; }

// The registrations of windows that still exist; a destroyed window's
// registrations are dropped here.
std::vector<DeviceNotificationRegistration> LiveRegistrations() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  std::erase_if(registry.registrations,
                [](const DeviceNotificationRegistration& r) { return !IsAlive(r.window); });
  return registry.registrations;
}

// DEV_BROADCAST_DEVICEINTERFACE_W with the name running on past the record.
std::unique_ptr<std::vector<std::uint8_t>> BroadcastRecord(const GUID& classGuid, const std::u16string& name) {
  // The structure ends in a one-element name array, so the size is the offset of that array plus
  // the name and its terminator. With the array at offset 28, a name of 10 units needs 28 + 11 * 2
  // = 50 bytes.
  const std::size_t size = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + (name.size() + 1) * sizeof(WCHAR);
  // An empty name needs less than the padded structure, so the buffer is never smaller than the
  // structure itself.
  auto bytes = std::make_unique<std::vector<std::uint8_t>>(std::max(size, sizeof(DEV_BROADCAST_DEVICEINTERFACE_W)));
  auto* record = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(bytes->data());
  record->dbcc_size = static_cast<DWORD>(size);
  record->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  record->dbcc_reserved = 0;
  record->dbcc_classguid = classGuid;
  std::memcpy(record->dbcc_name, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  return bytes;
}

// Sends one WM_DEVICECHANGE and waits for the answer, at most as long as the timeout. The record
// belongs to this call: it is freed on return when the window answered. The window's answer itself
// isn't used, so a window can't refuse a change.
void Send(HWND window, WPARAM event, std::unique_ptr<std::vector<std::uint8_t>> record) {
  Registry& registry = TheRegistry();
  // The address of the bytes survives the move into the abandoned list, because moving the
  // unique_ptr leaves the vector where it is.
  const LPARAM lParam = record == nullptr ? 0 : reinterpret_cast<LPARAM>(record->data());
  DWORD_PTR answer = 0;
  if (SendMessageTimeoutW(window, WM_DEVICECHANGE, event, lParam, SMTO_NORMAL, registry.timeout.load(), &answer) != 0)
    return;
  Log().warn("usb bus: window {} did not answer WM_DEVICECHANGE {:#x} (error {})", static_cast<const void*>(window),
             event, GetLastError());
  // The lock is taken only now, after the send: a window that registers or unregisters while
  // handling the message needs the same mutex.
  if (record != nullptr) {
    std::lock_guard lock(registry.mutex);
    registry.abandoned.push_back(std::move(record));
  }
}

// Walks a snapshot of the registrations in the order they were made. Each one whose class the
// device exposes gets its own message with an interface record; afterwards each window gets a
// single DBT_DEVNODES_CHANGED. A window with three matching registrations thus receives three
// records and one general message.
void Announce(const UsbDevice& device, WPARAM event) {
  const std::vector<DeviceNotificationRegistration> registrations = LiveRegistrations();
  std::vector<HWND> windows;
  for (const DeviceNotificationRegistration& registration : registrations) {
    // Noted before the class is checked, so a window registered only for other classes still gets
    // the general message.
    if (std::find(windows.begin(), windows.end(), registration.window) == windows.end())
      windows.push_back(registration.window);
    if (!winsim::detail::ExposesClass(device, registration.classGuid)) continue;
    Send(registration.window, event,
         BroadcastRecord(registration.classGuid, winsim::detail::InterfacePath(device, registration.classGuid)));
  }
  for (const HWND window : windows) Send(window, DBT_DEVNODES_CHANGED, nullptr);
}

// Rewrites both ids in place in their normalized form, which the bus lookups and the log lines
// after it then use. An empty result marks an id that could not be normalized.
bool ValidIds(const char* control, std::string& vid, std::string& pid) {
  vid = winsim::detail::NormalizeUsbId(vid);
  pid = winsim::detail::NormalizeUsbId(pid);
  if (!vid.empty() && !pid.empty()) return true;
  Log().warn("{}: VID and PID must be four hexadecimal digits", control);
  return false;
}

}  // namespace

// Checks the flags, the filter, the window and any injected fault in that order, and stores a
// registration only when all of them pass. Registering the same window and class twice gives two
// handles, and each is announced separately.
extern "C" HDEVNOTIFY RegisterDeviceNotificationW(HANDLE recipient, LPVOID filter, DWORD flags) {
  if ((flags & (DEVICE_NOTIFY_SERVICE_HANDLE | DEVICE_NOTIFY_ALL_INTERFACE_CLASSES)) != 0) {
    Log().warn("RegisterDeviceNotificationW: only window recipients of one interface class are modelled (flags {:#x})",
               flags);
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  const auto* header = static_cast<const DEV_BROADCAST_HDR*>(filter);
  // The header has to be checked before anything else is read from the filter: its type and size
  // decide whether the larger interface structure, with the class GUID, is there at all.
  if (header == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
      header->dbch_size < sizeof(DEV_BROADCAST_DEVICEINTERFACE_W)) {
    Log().warn("RegisterDeviceNotificationW: device type {} (size {}) is not modelled", header->dbch_devicetype,
               header->dbch_size);
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  const auto window = static_cast<HWND>(recipient);
  if (winsim::detail::OwnerThreadOrNotAWindow(window, "RegisterDeviceNotificationW") == 0) return nullptr;
  const GUID classGuid = static_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(filter)->dbcc_classguid;
  if (const auto code = winsim::detail::DeviceNotificationFault(classGuid)) {
    SetLastError(*code);
    return nullptr;
  }
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // Incremented before use, so the first handle is 0x00DE0001. Handles are not reused after
  // unregistering.
  const auto handle = reinterpret_cast<HDEVNOTIFY>(++registry.next);
  registry.registrations.push_back({handle, window, classGuid});
  return handle;
}

extern "C" BOOL UnregisterDeviceNotification(HDEVNOTIFY notification) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  if (std::erase_if(registry.registrations,
                    [&](const DeviceNotificationRegistration& r) { return r.handle == notification; }) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

namespace winsim::testing {

// Works on a copy because the ids are normalized in place. The device joins the bus before the
// announcement, so a window that looks at the bus while handling the arrival finds it there.
bool PlugUsbDevice(const UsbDevice& device) {
  UsbDevice plugged = device;
  if (!ValidIds("PlugUsbDevice", plugged.vid, plugged.pid)) return false;
  if (!detail::AddBusDevice(plugged)) {
    Log().warn("PlugUsbDevice: {}:{} {} is already plugged", plugged.vid, plugged.pid, plugged.serial);
    return false;
  }
  Announce(plugged, DBT_DEVICEARRIVAL);
  return true;
}

bool UnplugUsbDevice(std::string_view vid, std::string_view pid, std::string_view serial) {
  std::string v(vid), p(pid);
  if (!ValidIds("UnplugUsbDevice", v, p)) return false;
  UsbDevice removed;
  // The removed device is handed back because the announcement still needs its classes and
  // interface paths after it has left the bus.
  if (!detail::RemoveBusDevice(v, p, serial, removed)) {
    Log().warn("UnplugUsbDevice: {}:{} {} is not plugged", v, p, serial);
    return false;
  }
  Announce(removed, DBT_DEVICEREMOVECOMPLETE);
  return true;
}

void SetDeviceChangeTimeout(UINT milliseconds) { TheRegistry().timeout.store(milliseconds); }

std::vector<DeviceNotificationRegistration> DeviceNotificationRegistrations() { return LiveRegistrations(); }

// Reads "plug VID PID SERIAL [REVISION [CLASS...]]" or "unplug VID PID SERIAL", separated by
// blanks. The serial is the last required word, so a non-empty serial proves that the others were
// there too.
bool RunUsbBusCommand(std::string_view line) {
  std::istringstream words{std::string(line)};
  std::string command;
  UsbDevice device;
  words >> command >> device.vid >> device.pid >> device.serial;
  if (command == "unplug" && !device.serial.empty()) return UnplugUsbDevice(device.vid, device.pid, device.serial);
  if (command == "plug" && !device.serial.empty()) {
    // With no revision the device keeps its default. The failed read also leaves the stream in a
    // failed state, so the class loop below doesn't run.
    if (std::string revision; words >> revision) device.revision = revision;
    std::vector<GUID> classes;
    for (std::string text; words >> text;) {
      GUID guid{};
      if (!ParseGuidText(text, guid)) {
        Log().warn("usb bus command: {} is not a class GUID", text);
        // Returns before anything is plugged, so one bad class leaves the bus unchanged.
        return false;
      }
      classes.push_back(guid);
    }
    // Classes named on the line replace the default ones; they aren't added to them.
    if (!classes.empty()) device.classes = std::move(classes);
    return PlugUsbDevice(device);
  }
  Log().warn("usb bus command not understood: {}", std::string(line));
  return false;
}

}  // namespace winsim::testing
