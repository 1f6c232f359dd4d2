// The simulated device bus: the USB devices plugged into the machine, kept in
// <machine>/usb/devices.json (each process reads it on first use), and the
// controls that plug and unplug them the way Windows announces it. Stand-ins
// of device libraries (the soft SKF keys) read the bus through
// PresentUsbDevices; production code never includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "win32/device_notify.h"
#include "win32/guid.h"
#include "win32/types.h"

namespace winsim::testing {

// GUID_DEVINTERFACE_USB_DEVICE {A5DCBF10-6530-11D2-901F-00C04FB951ED}.
inline constexpr GUID kUsbDeviceInterfaceClass{
    0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};

struct UsbDevice {
  std::string vid;  // four hexadecimal digits, upper case
  std::string pid;
  std::string serial;
  std::string revision = "0100";
  std::vector<GUID> classes{kUsbDeviceInterfaceClass};
};

// "{A5DCBF10-6530-11D2-901F-00C04FB951ED}" and back; false for other text.
std::string GuidText(const GUID& guid);
bool ParseGuidText(std::string_view text, GUID& guid);

// Plugging adds the device (VID and PID upper-cased), then sends
// WM_DEVICECHANGE / DBT_DEVICEARRIVAL to every window registered for a class
// the device exposes (registration order, one message per class), then
// DBT_DEVNODES_CHANGED to each registered window; it returns once every
// window has answered. Unplugging removes the device and announces
// DBT_DEVICEREMOVECOMPLETE the same way. False (nothing announced) when the
// device is already plugged, or not plugged, or the text is not a VID/PID.
// A plug made by another process changes the machine's devices but is
// announced only in the process that made it.
bool PlugUsbDevice(const UsbDevice& device);
bool UnplugUsbDevice(std::string_view vid, std::string_view pid, std::string_view serial);
std::vector<UsbDevice> PresentUsbDevices();

// How long each announcement waits for a window (SendMessageTimeoutW); 30 s
// unless set.
void SetDeviceChangeTimeout(UINT milliseconds);

// One command line of the bus, as a command file or the winsim-usb program
// gives it: "plug <VID> <PID> <serial> [<revision> [<class GUID>...]]" or
// "unplug <VID> <PID> <serial>". Answers false (with a log line) for a
// command that is not understood or does nothing.
bool RunUsbBusCommand(std::string_view line);

// The device-notification registrations that are alive, in registration order.
struct DeviceNotificationRegistration {
  HDEVNOTIFY handle;
  HWND window;
  GUID classGuid;
};
std::vector<DeviceNotificationRegistration> DeviceNotificationRegistrations();

// Faults: a registration for the class fails with the code until cleared.
// (The n-th call of a SetupDi function fails through FailCall of
// winsim/testing.h.)
void FailDeviceNotificationFor(const GUID& classGuid, DWORD errorCode);
void ClearDeviceFaults();

// OutputDebugStringA/W of this process: the texts byte for byte, in order
// (wide texts as UTF-8).
std::vector<std::string> DebugOutput();
void ClearDebugOutput();

}  // namespace winsim::testing
