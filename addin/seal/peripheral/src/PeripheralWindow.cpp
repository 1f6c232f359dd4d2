// The window thread: reads the device file, handles the devices present at
// start-up, then owns the hidden window that receives device notifications
// and does all device work inside its window procedure.
#include <openssl/crypto.h>
#include <windows.h>
#include <dbt.h>
#include <setupapi.h>

#include <cstdio>
#include <string>

#include "PeripheralState.h"
#include "PeripheralTexts.h"
#include "UsbKeyPass.h"
#include "common/files/FileHelpers.h"
#include "foundation/text/StringUtility.h"

using peripheral_texts::Debug;
using peripheral_texts::Log;

namespace {

constexpr char16_t kWindowClass[] = u"PERIPHERAL_MANAGER_CLASS";
constexpr char16_t kWindowTitle[] = u"PERIPHERAL_MANAGER_TITLE";

// GUID_DEVINTERFACE_USB_DEVICE, GUID_DEVINTERFACE_DISK and two more classes
// whose notifications are handled like the others.
constexpr GUID kUsbDeviceClass{0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};
// RegisterUsbNotify keeps the handle for entry i in state.notifications[i], an array of 4 in
// PeripheralState.h, so a fifth class needs a larger array there too.
constexpr GUID kNotifiedClasses[4] = {
    kUsbDeviceClass,
    {0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}},
    {0xAD498944, 0x762F, 0x11D0, {0x8D, 0xCB, 0x00, 0xC0, 0x4F, 0xC3, 0x35, 0x8C}},
    {0x784126BF, 0x4190, 0x11D4, {0xB5, 0xC2, 0x00, 0xC0, 0x4F, 0x68, 0x7A, 0x67}},
};

// One row per camera kind. A camera has no serial or library to read, so its label fills both of
// the record fields where a key pass puts those.
struct CameraLabel {
  DeviceKind kind;
  const char* logLine;
  const char16_t* label;
};
constexpr CameraLabel kCameras[] = {
    {DeviceKind_ZLVideo, "RefreshDeviceInfo LabelZLVideo begin \r\n", u"Zhelin Video"},
    {DeviceKind_KHVideo, "RefreshDeviceInfo LabelKHVideo begin \r\n", u"KeHao Video"},
    {DeviceKind_GZVideo, "RefreshDeviceInfo LabelGZVideo begin \r\n", u"GZhen Video"},
};

// False also means there was nothing to do: the file is loaded already or the device list has
// records. Skipped rows are logged and do not fail the load. deviceFile is replaced only after a
// successful parse, so a failure leaves it as it was.
bool InitDeviceList(PeripheralState& state) {
  if (state.deviceFileLoaded || !state.devices.Records().empty()) return false;
  state.devices.Start();
  const std::string path = state.installFolder + "DLV.xml";
  std::unique_ptr<char[]> text;
  std::size_t size = 0;
  if (!ReadWholeFile(path, text, size)) return false;
  std::vector<std::string> skipped;
  auto entries = ParseDeviceFile(text.get(), state.installFolder, &skipped);
  if (!entries) return false;
  Log(peripheral_texts::InitDeviceListBegin() + path);
  for (const std::string& row : skipped) Log("InitDeviceList skips " + row);
  state.deviceFile = std::move(*entries);
  state.deviceFileLoaded = true;
  Log(peripheral_texts::InitDeviceListEnd() + path);
  return true;
}

struct DeviceLookup {
  std::int32_t kind = DeviceKind_Other;
  std::u16string library;
};

// A device without an entry gets DeviceKind_Other and an empty library; the start-up enumeration
// skips that kind.
DeviceLookup LookUp(const PeripheralState& state, const std::u16string& pid, const std::u16string& vid) {
  const DeviceListNode* entry = FindDeviceEntry(state.deviceFile, pid, vid);
  if (entry == nullptr) return {};
  return {entry->kind, entry->library};
}

// A removal is handled for the whole kind: the PID and VID of the camera that left are not passed
// on.
std::int32_t RefreshVideoDevice(PeripheralState& state, std::int32_t action, const std::u16string& pid,
                                const std::u16string& vid, const CameraLabel& camera) {
  if (action == 2) {
    state.devices.MarkRemovedDevices(camera.kind, {});
    state.devices.SweepRemovedDevice();
  } else {
    // Cameras pass -1 as their state, where a key passes 1 or 2 from its application probe.
    state.devices.AddOrMarkDevice(camera.kind, action, -1, {"Video", pid, vid, camera.label, camera.label});
  }
  return 0;
}

// Keys go through a pass over their library, cameras straight to the device list. A kind that
// matches neither changes nothing. The result is 0 in each case, even when the key pass returns an
// error such as 0xA009.
std::int32_t RefreshDeviceInfo(PeripheralState& state, std::int32_t kind, std::int32_t action,
                               const std::u16string& pid, const std::u16string& vid, const std::u16string& library) {
  if (kind == DeviceKind_MT_GM3000 || kind == DeviceKind_HT_Key) {
    Log("RefreshDeviceInfo LabelHTGM begin \r\n");
    WaitAndConnectKey(state.skf, state.devices, action, pid, vid, library, kind);
    return 0;
  }
  for (const CameraLabel& camera : kCameras) {
    if (camera.kind != kind) continue;
    Log(camera.logLine);
    return RefreshVideoDevice(state, action, pid, vid, camera);
  }
  return 0;
}

// Refreshes each known kind once, with the first device found of it. One key pass enumerates its
// whole library, so with two keys of one kind plugged in, the first interface registers both and
// the second is skipped. False means the set could not be opened or released, or a detail query
// failed.
bool EnumPeripheralDeviceInfoByGUID(PeripheralState& state, const GUID& classGuid) {
  Log("EnumPeripheralDeviceInfoByGUID begin \r\n");
  const HDEVINFO set = SetupDiGetClassDevsW(&classGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return false;
  std::vector<std::int32_t> refreshedKinds;
  bool complete = true;
  SP_DEVICE_INTERFACE_DATA interfaceData{};
  interfaceData.cbSize = sizeof interfaceData;
  for (DWORD index = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &classGuid, index, &interfaceData); ++index) {
    alignas(SP_DEVICE_INTERFACE_DETAIL_DATA_W) BYTE detailBytes[1024] = {};
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(detailBytes);
    // The API wants the size of the fixed structure here, not of the buffer, which goes in as its
    // own argument. A path that does not fit the 1024 bytes makes the query fail and ends the
    // loop.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    if (!SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, detail, sizeof detailBytes, nullptr, &device)) {
      complete = false;
      break;
    }
    // The first string of the hardware ID, kept within the buffer.
    WCHAR hardwareId[512] = {};
    DWORD type = 0;
    std::u16string ids;
    // The size passed is 1024 - 2 = 1022 bytes, so the last character stays zero even if the
    // stored value has no terminator. On failure ids stays empty.
    if (SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_HARDWAREID, &type, reinterpret_cast<BYTE*>(hardwareId),
                                          sizeof hardwareId - sizeof(WCHAR), nullptr))
      ids = hardwareId;
    std::u16string vid, pid;
    ParseVidPid(ids, vid, pid);
    const DeviceLookup found = LookUp(state, pid, vid);
    Log("EnumPeripheralDeviceInfoByGUID SetupDiGetDeviceInterfaceDetail \r\n");
    if (found.kind == DeviceKind_Other) continue;
    Log("EnumPeripheralDeviceInfoByGUID SetupDiGetDeviceInterfaceDetail not  LabelUnknown\r\n");
    if (std::find(refreshedKinds.begin(), refreshedKinds.end(), found.kind) != refreshedKinds.end()) continue;
    refreshedKinds.push_back(found.kind);
    Log("EnumPeripheralDeviceInfoByGUID SetupDiGetDeviceInterfaceDetail RefreshDeviceInfo begin \r\n");
    RefreshDeviceInfo(state, found.kind, 0, pid, vid, found.library);
  }
  const bool released = SetupDiDestroyDeviceInfoList(set) != FALSE;
  return complete && released;
}

// The interface path of a broadcast, bounded by the record's own size.
std::u16string BroadcastName(const DEV_BROADCAST_DEVICEINTERFACE_W& broadcast) {
  const std::size_t nameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
  if (broadcast.dbcc_size <= nameOffset) return {};
  // The size counts the fields before the name too: with dbcc_size 128 and the name at offset 28,
  // at most (128 - 28) / 2 = 50 characters are searched for the zero.
  const std::size_t units = (broadcast.dbcc_size - nameOffset) / sizeof(WCHAR);
  const WCHAR* name = broadcast.dbcc_name;
  return {name, static_cast<std::size_t>(std::find(name, name + units, u'\0') - name)};
}

LRESULT OnDeviceChange(WPARAM event, LPARAM lParam) {
  const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
  // The event is tested first because lParam points to a broadcast header only for some events.
  // The type test must pass before the cast to the interface structure below.
  if ((event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) || header == nullptr ||
      header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE)
    return 0;
  const bool arrival = event == DBT_DEVICEARRIVAL;
  if (arrival) Sleep(100);  // the device's interfaces settle
  std::u16string vid, pid;
  ParseVidPid(BroadcastName(*reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam)), vid, pid);
  Debug(arrival ? "[UKM]header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE"
                : "[UKM]header->dbch_devicetype == DBT_DEVICEREMOVECOMPLETE");
  PeripheralState& state = GetPeripheralState();
  const DeviceLookup found = LookUp(state, pid, vid);
  // For an arriving key the default retry can pause 49 times for 100 ms, about 4.9 s, and this
  // thread handles no other message meanwhile.
  RefreshDeviceInfo(state, found.kind, arrival ? 1 : 2, pid, vid, found.library);
  return TRUE;
}

LRESULT PeripheralWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DEVICECHANGE:
      return OnDeviceChange(wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      // Beginning and ending the paint validates the window; without it WM_PAINT would keep coming
      // back.
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      // Makes GetMessageW return 0, which ends the loop in PeripheralThreadProc.
      PostQuitMessage(0);
      return 0;
    // The default handling would destroy the window, and WM_DESTROY would then end the thread and
    // its device notifications.
    case WM_CLOSE:
      return 0;  // the window stays
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Must run on the thread that runs the message loop, since Windows delivers a window's messages to
// the thread that created it.
bool CreatePeripheralWindow(PeripheralState& state) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = PeripheralWndProc;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(5));
  windowClass.lpszClassName = kWindowClass;
  if (RegisterClassExW(&windowClass) == 0) return false;
  state.window = CreateWindowExW(0, kWindowClass, kWindowTitle, WS_MINIMIZE, 0, 0, CW_USEDEFAULT, 0, nullptr, nullptr,
                                 instance, nullptr);
  if (state.window == nullptr) return false;
  ShowWindow(state.window, SW_HIDE);
  UpdateWindow(state.window);
  return true;
}

bool RegisterUsbNotify(PeripheralState& state) {
  for (std::size_t i = 0; i < std::size(kNotifiedClasses); ++i) {
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kNotifiedClasses[i];
    // With a window handle as recipient, events arrive as WM_DEVICECHANGE in PeripheralWndProc, so
    // the window must exist first.
    state.notifications[i] = RegisterDeviceNotificationW(state.window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    if (state.notifications[i] == nullptr) return false;
  }
  Debug("[UKM]bool __stdcall doRegisterUSBNotify(HWND hwnd, HDEVNOTIFY DevNotify[]) OK");
  return true;
}

}  // namespace

// The device file is read before the enumeration because LookUp searches it. A failed read is not
// fatal, but failing to create the window or register for notifications ends the thread with -1.
DWORD PeripheralThreadProc(LPVOID) {
  // The key libraries use the crypto library on this thread; its per-thread
  // state goes back before the thread is seen to end, as a thread-detach
  // notification would do it on Windows.
  struct CryptoThreadState {
    ~CryptoThreadState() { OPENSSL_thread_stop(); }
  } cryptoThreadState;
  PeripheralState& state = GetPeripheralState();
  if (!InitDeviceList(state)) std::fputs("InitDeviceList failed!\n", stdout);
  EnumPeripheralDeviceInfoByGUID(state, kUsbDeviceClass);
  if (!CreatePeripheralWindow(state) || !RegisterUsbNotify(state)) return static_cast<DWORD>(-1);
  MSG message{};
  for (;;) {
    // The null window also admits messages posted to the thread itself: StopDeviceThreads posts
    // WM_QUIT that way, and the result is then 0.
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return 0;
    // An error is -1, not 0, so a plain truth test would go on to dispatch an unfilled message.
    if (got == -1) return static_cast<DWORD>(-1);
    Debug("[UKM]bRet = GetMessage(&msg, g_hWnd, 0, 0)) != 0");
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}
