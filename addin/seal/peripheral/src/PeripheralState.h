// The manager's process-wide state. It lives until the process ends (never
// destroyed, as the device threads may run until then). The lists, the
// window and the key library are the window thread's alone; the hand-over
// queue is what the two threads share.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "DeviceFile.h"
#include "HandOverQueue.h"
#include "PeripheralDeviceList.h"
#include "SkfBinding.h"
#include "seal/peripheral/PeripheralManager.h"

struct PeripheralState {
  std::string installFolder;  // ANSI, ending with a separator
  HANDLE deviceChangeNotify = nullptr;
  HANDLE deviceListChangeNotify = nullptr;

  HandOverQueue handOver;
  DeviceChangeCallback callback = nullptr;

  // Window thread.
  bool deviceFileLoaded = false;
  std::vector<DeviceListNode> deviceFile;
  PeripheralDeviceList devices{[this](const DeviceChangeRecord& change) { handOver.Push(change); }};
  SkfFunctionTable skf;
  HWND window = nullptr;
  HDEVNOTIFY notifications[4] = {};

  HANDLE windowThread = nullptr;
  DWORD windowThreadId = 0;
  HANDLE watcherThread = nullptr;
  std::atomic<bool> stopping{false};
};

PeripheralState& GetPeripheralState();

// The window thread's work (PeripheralWindow.cpp).
DWORD PeripheralThreadProc(LPVOID);
