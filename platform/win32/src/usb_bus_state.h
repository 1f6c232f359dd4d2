// The bus's device list and the names Windows derives from a device. The list
// lives in <machine>/usb/devices.json; a process reads it on first use and
// every change is merged into the file under a lock, so the soft-key
// libraries and other processes see the same machine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "winsim/usb_bus.h"

namespace winsim::detail {

using testing::UsbDevice;

std::vector<UsbDevice> BusDevices();
// False when a device with that VID, PID and serial is already plugged.
bool AddBusDevice(const UsbDevice& device);
// False when no such device is plugged; else `removed` is the device as it was.
bool RemoveBusDevice(std::string_view vid, std::string_view pid, std::string_view serial, UsbDevice& removed);

bool ExposesClass(const UsbDevice& device, const GUID& classGuid);
// \\?\USB#VID_055C&PID_E618#<serial>#{a5dcbf10-6530-11d2-901f-00c04fb951ed}
std::u16string InterfacePath(const UsbDevice& device, const GUID& classGuid);
// REG_MULTI_SZ: "USB\VID_v&PID_p&REV_r", "USB\VID_v&PID_p", each
// zero-terminated, then one more zero.
std::u16string HardwareIds(const UsbDevice& device);

// Four hexadecimal digits, upper-cased; empty when the text is not that.
std::string NormalizeUsbId(std::string_view text);

}  // namespace winsim::detail
