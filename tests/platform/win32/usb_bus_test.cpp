// The simulated device bus: SetupAPI snapshots, device notifications as a
// registered window receives them on its own thread, and the controls.
#include <gtest/gtest.h>
#include <windows.h>
#include <dbt.h>
#include <setupapi.h>

#include <atomic>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "test_environment.h"
#include "winsim/machine.h"
#include "winsim/testing.h"
#include "winsim/usb_bus.h"

namespace {

using winsim::testing::kUsbDeviceInterfaceClass;
using winsim::testing::UsbDevice;

constexpr GUID kDiskClass{0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

struct Notification {
  WPARAM event;
  DWORD size;
  DWORD deviceType;
  GUID classGuid;
  std::u16string name;
  DWORD thread;
};

// A window on a thread of its own with a message loop, registered for the
// given classes; it records every WM_DEVICECHANGE as the record was during
// the send.
class DeviceWindow {
 public:
  explicit DeviceWindow(std::vector<GUID> classes) {
    std::promise<void> ready;
    auto started = ready.get_future();
    thread_ = std::thread([this, classes, ready = std::move(ready)]() mutable {
      threadId_ = GetCurrentThreadId();
      WNDCLASSEXW windowClass{};
      windowClass.cbSize = sizeof windowClass;
      windowClass.lpfnWndProc = &DeviceWindow::Procedure;
      windowClass.lpszClassName = u"UsbBusTestWindow";
      RegisterClassExW(&windowClass);
      window_ = CreateWindowExW(0, u"UsbBusTestWindow", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
      SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
      for (const GUID& guid : classes) {
        DEV_BROADCAST_DEVICEINTERFACE_W filter{};
        filter.dbcc_size = sizeof filter;
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        filter.dbcc_classguid = guid;
        handles_.push_back(RegisterDeviceNotificationW(window_, &filter, DEVICE_NOTIFY_WINDOW_HANDLE));
      }
      ready.set_value();
      MSG message{};
      while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
      DestroyWindow(window_);
    });
    started.wait();
  }
  ~DeviceWindow() {
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }

  HWND Window() const { return window_; }
  const std::vector<HDEVNOTIFY>& Handles() const { return handles_; }
  std::vector<Notification> Seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<DeviceWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message != WM_DEVICECHANGE || self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    Notification seen{wParam, 0, 0, {}, {}, GetCurrentThreadId()};
    if (lParam != 0) {
      const auto* record = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam);
      seen.size = record->dbcc_size;
      seen.deviceType = record->dbcc_devicetype;
      seen.classGuid = record->dbcc_classguid;
      seen.name = record->dbcc_name;
    }
    std::lock_guard lock(self->mutex_);
    self->seen_.push_back(seen);
    return TRUE;
  }

  std::thread thread_;
  DWORD threadId_ = 0;
  HWND window_ = nullptr;
  std::vector<HDEVNOTIFY> handles_;
  std::mutex mutex_;
  std::vector<Notification> seen_;
};

UsbDevice Key(const char* serial) { return {"055c", "e618", serial}; }

// The interface paths and hardware IDs SetupAPI gives for a class.
struct Listed {
  std::u16string path;
  std::vector<std::u16string> hardwareIds;
};

std::vector<Listed> ListClass(const GUID& guid) {
  std::vector<Listed> listed;
  const HDEVINFO set = SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  EXPECT_NE(INVALID_HANDLE_VALUE, set);
  SP_DEVICE_INTERFACE_DATA item{};
  item.cbSize = sizeof item;
  for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &guid, i, &item); ++i) {
    DWORD needed = 0;
    EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &item, nullptr, 0, &needed, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    std::vector<BYTE> bytes(needed);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(bytes.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    EXPECT_TRUE(SetupDiGetDeviceInterfaceDetailW(set, &item, detail, needed, nullptr, &device));
    Listed entry{detail->DevicePath, {}};
    WCHAR ids[256] = {};
    DWORD type = 0;
    EXPECT_TRUE(SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_HARDWAREID, &type,
                                                  reinterpret_cast<BYTE*>(ids), sizeof ids, nullptr));
    EXPECT_EQ(static_cast<DWORD>(REG_MULTI_SZ), type);
    for (const WCHAR* id = ids; *id != 0; id += std::char_traits<char16_t>::length(id) + 1)
      entry.hardwareIds.emplace_back(id);
    listed.push_back(std::move(entry));
  }
  EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_ITEMS), GetLastError());
  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
  return listed;
}

class UsbBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsim::testing::ClearDeviceFaults();
    winsim::testing::ClearFaults();
    for (const UsbDevice& device : winsim::testing::PresentUsbDevices())
      winsim::testing::UnplugUsbDevice(device.vid, device.pid, device.serial);
  }
};

TEST_F(UsbBusTest, PluggedDevicesAreListedWithTheirWindowsNames) {
  ASSERT_TRUE(winsim::testing::PlugUsbDevice(Key("K0001")));
  ASSERT_TRUE(winsim::testing::PlugUsbDevice({"5448", "0004", "HT9", "0200", {kUsbDeviceInterfaceClass, kDiskClass}}));
  const std::vector<Listed> usb = ListClass(kUsbDeviceInterfaceClass);
  ASSERT_EQ(2u, usb.size());
  EXPECT_EQ(u"\\\\?\\USB#VID_055C&PID_E618#K0001#{a5dcbf10-6530-11d2-901f-00c04fb951ed}", usb[0].path);
  EXPECT_EQ((std::vector<std::u16string>{u"USB\\VID_055C&PID_E618&REV_0100", u"USB\\VID_055C&PID_E618"}),
            usb[0].hardwareIds);
  EXPECT_EQ(u"USB\\VID_5448&PID_0004&REV_0200", usb[1].hardwareIds[0]);
  const std::vector<Listed> disks = ListClass(kDiskClass);
  ASSERT_EQ(1u, disks.size());
  EXPECT_EQ(u"\\\\?\\USB#VID_5448&PID_0004#HT9#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}", disks[0].path);

  // The machine's devices are a file any process can read.
  std::ifstream file(winsim::MachineRoot() / "usb" / "devices.json");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(std::string::npos, text.find("\"serial\" : \"HT9\""));

  EXPECT_FALSE(winsim::testing::PlugUsbDevice(Key("K0001"))) << "already plugged";
  EXPECT_TRUE(winsim::testing::UnplugUsbDevice("055C", "E618", "K0001"));
  EXPECT_FALSE(winsim::testing::UnplugUsbDevice("055C", "E618", "K0001"));
  EXPECT_EQ(1u, ListClass(kUsbDeviceInterfaceClass).size());
}

TEST_F(UsbBusTest, RecordsOfTheWrongSizeAndUnmodelledCallsAreRefused) {
  ASSERT_TRUE(winsim::testing::PlugUsbDevice(Key("K1")));
  EXPECT_EQ(INVALID_HANDLE_VALUE, SetupDiGetClassDevsW(&kUsbDeviceInterfaceClass, nullptr, nullptr, DIGCF_PRESENT));
  const HDEVINFO set =
      SetupDiGetClassDevsW(&kUsbDeviceInterfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  SP_DEVICE_INTERFACE_DATA item{};
  item.cbSize = 28;  // a 32-bit caller's size
  EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &kUsbDeviceInterfaceClass, 0, &item));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_USER_BUFFER), GetLastError());
  item.cbSize = sizeof item;
  ASSERT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &kUsbDeviceInterfaceClass, 0, &item));
  BYTE bytes[1024] = {};
  auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(bytes);
  detail->cbSize = 6;
  EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &item, detail, sizeof bytes, nullptr, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_USER_BUFFER), GetLastError());
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  ASSERT_TRUE(SetupDiGetDeviceInterfaceDetailW(set, &item, detail, sizeof bytes, nullptr, &device));
  DWORD needed = 0;
  EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_DEVICEDESC, nullptr, bytes, sizeof bytes, &needed));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_DATA), GetLastError());
  EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_HARDWAREID, nullptr, bytes, 4, &needed));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  EXPECT_EQ(static_cast<DWORD>((30 + 1 + 21 + 1 + 1) * 2), needed);
  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
  EXPECT_FALSE(SetupDiDestroyDeviceInfoList(set));
}

TEST_F(UsbBusTest, TheNthSetupDiCallFailsWithTheGivenCode) {
  ASSERT_TRUE(winsim::testing::PlugUsbDevice(Key("K1")));
  winsim::testing::FailCall("SetupDiEnumDeviceInterfaces", 2, ERROR_GEN_FAILURE);
  const HDEVINFO set =
      SetupDiGetClassDevsW(&kUsbDeviceInterfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  SP_DEVICE_INTERFACE_DATA item{};
  item.cbSize = sizeof item;
  EXPECT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &kUsbDeviceInterfaceClass, 0, &item));
  EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &kUsbDeviceInterfaceClass, 0, &item));
  EXPECT_EQ(static_cast<DWORD>(ERROR_GEN_FAILURE), GetLastError());
  EXPECT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &kUsbDeviceInterfaceClass, 0, &item));
  SetupDiDestroyDeviceInfoList(set);
}

TEST_F(UsbBusTest, PlugAndUnplugAreSentToEachRegisteredClassOnTheWindowsThread) {
  DeviceWindow listener({kDiskClass, kUsbDeviceInterfaceClass});
  ASSERT_EQ(2u, listener.Handles().size());
  ASSERT_TRUE(winsim::testing::PlugUsbDevice({"055C", "E618", "K7", "0100", {kUsbDeviceInterfaceClass, kDiskClass}}));
  // The control returns once the window has answered.
  std::vector<Notification> seen = listener.Seen();
  ASSERT_EQ(3u, seen.size());
  const std::u16string usbPath = u"\\\\?\\USB#VID_055C&PID_E618#K7#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
  EXPECT_EQ(DBT_DEVICEARRIVAL, seen[0].event);
  EXPECT_EQ(kDiskClass, seen[0].classGuid) << "registration order";
  EXPECT_EQ(DBT_DEVICEARRIVAL, seen[1].event);
  EXPECT_EQ(usbPath, seen[1].name);
  EXPECT_EQ(28 + 2 * (usbPath.size() + 1), seen[1].size);
  EXPECT_EQ(DBT_DEVTYP_DEVICEINTERFACE, seen[1].deviceType);
  EXPECT_EQ(static_cast<WPARAM>(DBT_DEVNODES_CHANGED), seen[2].event);
  EXPECT_EQ(0u, seen[2].size) << "no record";
  EXPECT_NE(GetCurrentThreadId(), seen[1].thread);

  ASSERT_TRUE(winsim::testing::UnplugUsbDevice("055C", "E618", "K7"));
  seen = listener.Seen();
  ASSERT_EQ(6u, seen.size());
  EXPECT_EQ(DBT_DEVICEREMOVECOMPLETE, seen[4].event);
  EXPECT_EQ(usbPath, seen[4].name);

  // A device of no registered class is announced only as a change of nodes.
  ASSERT_TRUE(winsim::testing::PlugUsbDevice({"04B8", "014A", "S1", "0100", {}}));
  seen = listener.Seen();
  ASSERT_EQ(7u, seen.size());
  EXPECT_EQ(static_cast<WPARAM>(DBT_DEVNODES_CHANGED), seen[6].event);
}

TEST_F(UsbBusTest, RegistrationsEndWithTheirWindowOrWhenUnregistered) {
  std::vector<HDEVNOTIFY> handles;
  {
    DeviceWindow listener({kUsbDeviceInterfaceClass, kDiskClass});
    handles = listener.Handles();
    EXPECT_EQ(2u, winsim::testing::DeviceNotificationRegistrations().size());
    EXPECT_TRUE(UnregisterDeviceNotification(handles[1]));
    EXPECT_FALSE(UnregisterDeviceNotification(handles[1]));
    ASSERT_EQ(1u, winsim::testing::DeviceNotificationRegistrations().size());
    EXPECT_EQ(kUsbDeviceInterfaceClass, winsim::testing::DeviceNotificationRegistrations()[0].classGuid);
  }
  EXPECT_TRUE(winsim::testing::DeviceNotificationRegistrations().empty()) << "the window is gone";
  EXPECT_TRUE(winsim::testing::PlugUsbDevice(Key("K2")));
}

TEST_F(UsbBusTest, UnmodelledRegistrationsAndInjectedFailuresAnswerNull) {
  DeviceWindow listener({});
  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_HANDLE;
  EXPECT_EQ(nullptr, RegisterDeviceNotificationW(listener.Window(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_DATA), GetLastError());
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  filter.dbcc_classguid = kDiskClass;
  EXPECT_EQ(nullptr, RegisterDeviceNotificationW(listener.Window(), &filter, DEVICE_NOTIFY_SERVICE_HANDLE));
  winsim::testing::FailDeviceNotificationFor(kDiskClass, ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(nullptr, RegisterDeviceNotificationW(listener.Window(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY), GetLastError());
  filter.dbcc_classguid = kUsbDeviceInterfaceClass;
  EXPECT_NE(nullptr, RegisterDeviceNotificationW(listener.Window(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE));
}

TEST_F(UsbBusTest, CommandsPlugAndUnplugAsTheControlsDo) {
  EXPECT_TRUE(winsim::testing::RunUsbBusCommand("plug 055c e618 CMD1"));
  EXPECT_TRUE(winsim::testing::RunUsbBusCommand("plug 5448 0004 CMD2 0200 {53F56307-B6BF-11D0-94F2-00A0C91EFB8B}"));
  const auto devices = winsim::testing::PresentUsbDevices();
  ASSERT_EQ(2u, devices.size());
  EXPECT_EQ("055C", devices[0].vid);
  EXPECT_EQ("0200", devices[1].revision);
  ASSERT_EQ(1u, devices[1].classes.size());
  EXPECT_EQ(kDiskClass, devices[1].classes[0]);
  EXPECT_TRUE(winsim::testing::RunUsbBusCommand("unplug 055C E618 CMD1"));
  for (const char* wrong : {"plug 55C E618 X", "unplug 055C E618", "eject 055C E618 X", "plug 055C E618 X 0100 {bad}"})
    EXPECT_FALSE(winsim::testing::RunUsbBusCommand(wrong)) << wrong;
  EXPECT_EQ(1u, winsim::testing::PresentUsbDevices().size());
}

}  // namespace
