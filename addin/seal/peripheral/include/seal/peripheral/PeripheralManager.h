// The peripheral manager: watches the machine for the devices the device
// file "DLV.xml" lists (USB keys, document cameras, a scanner), keeps the
// list of those present and hands every arrival and removal to the callback
// the start-up gives it. One process-wide object with two threads of its own:
// the window thread (device file, enumeration, the hidden notification window,
// every device and USB-key call) and the watcher thread (the hand-overs).
#pragma once

#include <cstdint>
#include <string>

#include "common/records/DeviceChangeRecord.h"

// Kinds of device, from the NAME of the device file's entry.
enum DeviceKind : std::int32_t {
  DeviceKind_Other = 0,
  DeviceKind_MT_GM3000 = 1,
  DeviceKind_HT_Key = 2,
  DeviceKind_ZLVideo = 3,
  DeviceKind_KHVideo = 4,
  DeviceKind_GZVideo = 5,
  DeviceKind_EPSON_Scanner = 6,
};

// Result codes of the manager and the USB-key code (one family from 0xA0).
inline constexpr std::uint32_t kDeviceAlreadyListed = 0xA004;
inline constexpr std::uint32_t kDeviceNotListed = 0xA006;
inline constexpr std::uint32_t kWindowThreadNotStarted = 0xA008;
inline constexpr std::uint32_t kWatcherThreadNotStarted = 0xA009;

// Runs on the watcher thread for each hand-over, in order: the record (1712
// bytes, valid during the call), its action (1 arrived, 0 removed) and 0.
using DeviceChangeCallback = void (*)(DeviceChangeRecord* record, std::int32_t action, std::int32_t unused);

class CPeripheralManager {
 public:
  // Creates the events "DEVICE_CHANGE_NOTIFY" and "DEVICE_LIST_CHANGE_NOTIFY",
  // opens the logging module's log `logName` in the install folder and keeps
  // the folder (ANSI, ending with a separator).
  static void Init(const std::string& installFolder, const std::string& logName);
  // Closes whichever of the two events is open; 0.
  static std::int32_t CloseNotifyEvents();
  // 0, or kWindowThreadNotStarted.
  static std::int32_t StartThread();
  // 0, or kWatcherThreadNotStarted. The two further arguments are not used.
  static std::int32_t StartDeviceChangeWatcher(DeviceChangeCallback callback, std::int32_t unused1 = 0,
                                               std::int32_t unused2 = 0);

  // Stops the hand-overs and the device threads: when it returns, the
  // callback is not running and will not run again. The manager does it by
  // itself before the dialog library can be freed at module unload.
  static void StopDeviceThreads();
};
