// Starting the manager from the add-in's start-up, the watcher thread, and
// stopping the device threads before the dialog library can go.
#include "seal/peripheral/PeripheralManager.h"

#include <openssl/crypto.h>
#include <windows.h>

#include "PeripheralState.h"
#include "common/rudezed/RudeZed.h"

namespace {

constexpr char16_t kDeviceChangeNotify[] = u"DEVICE_CHANGE_NOTIFY";
constexpr char16_t kDeviceListChangeNotify[] = u"DEVICE_LIST_CHANGE_NOTIFY";
// How long a stop waits for the window thread to leave its loop; a thread
// still busy with a key after that is left to end with the process (it hands
// nothing over any more).
constexpr DWORD kWindowThreadStopWait = 5000;

DWORD WatcherThreadProc(LPVOID) {
  PeripheralState& state = GetPeripheralState();
  // The record the callback reads: the watcher's own, so the window thread's
  // next change never overwrites one being handed over.
  DeviceChangeRecord slot;
  while (state.handOver.WaitNext(slot)) {
    if (state.callback != nullptr) state.callback(&slot, slot.action, 0);
    Sleep(10);
  }
  return 0;
}

// Destroyed when the process ends or the module unloads, before the
// dialog-library bridge that was built when the module loaded: it is made
// later, in Init, so it goes earlier.
struct DeviceThreadsStopper {
  ~DeviceThreadsStopper() { CPeripheralManager::StopDeviceThreads(); }
};

}  // namespace

PeripheralState& GetPeripheralState() {
  static auto* state = new PeripheralState();  // the device threads may run until the process ends
  return *state;
}

void CPeripheralManager::Init(const std::string& installFolder, const std::string& logName) {
  PeripheralState& state = GetPeripheralState();
  state.deviceChangeNotify = CreateEventW(nullptr, TRUE, FALSE, kDeviceChangeNotify);
  state.deviceListChangeNotify = CreateEventW(nullptr, TRUE, FALSE, kDeviceListChangeNotify);
  state.handOver.SetEvent(state.deviceChangeNotify);
  log_init(installFolder, logName, true, 10, 2, 1);
  state.installFolder = installFolder;
  // The key libraries use the crypto library on the window thread. Set up
  // here, its own clean-up at exit comes after the stopper below, so the
  // device threads end (and hand back their per-thread crypto state) first.
  OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
  static DeviceThreadsStopper stopper;
}

std::int32_t CPeripheralManager::CloseNotifyEvents() {
  PeripheralState& state = GetPeripheralState();
  if (state.deviceChangeNotify != nullptr) {
    state.handOver.SetEvent(nullptr);
    CloseHandle(state.deviceChangeNotify);
    state.deviceChangeNotify = nullptr;
  }
  if (state.deviceListChangeNotify != nullptr) {
    CloseHandle(state.deviceListChangeNotify);
    state.deviceListChangeNotify = nullptr;
  }
  return 0;
}

std::int32_t CPeripheralManager::StartThread() {
  PeripheralState& state = GetPeripheralState();
  state.windowThread = CreateThread(nullptr, 0, PeripheralThreadProc, nullptr, 0, &state.windowThreadId);
  return state.windowThread == nullptr ? static_cast<std::int32_t>(kWindowThreadNotStarted) : 0;
}

std::int32_t CPeripheralManager::StartDeviceChangeWatcher(DeviceChangeCallback callback, std::int32_t, std::int32_t) {
  PeripheralState& state = GetPeripheralState();
  state.callback = callback;
  state.watcherThread = CreateThread(nullptr, 0, WatcherThreadProc, nullptr, 0, nullptr);
  return state.watcherThread == nullptr ? static_cast<std::int32_t>(kWatcherThreadNotStarted) : 0;
}

void CPeripheralManager::StopDeviceThreads() {
  PeripheralState& state = GetPeripheralState();
  if (state.stopping.exchange(true)) return;
  // No hand-over starts after this; one under way ends before the wait does.
  state.handOver.Stop();
  if (state.watcherThread != nullptr) WaitForSingleObject(state.watcherThread, INFINITE);
  if (state.windowThread != nullptr) {
    PostThreadMessageW(state.windowThreadId, WM_QUIT, 0, 0);
    WaitForSingleObject(state.windowThread, kWindowThreadStopWait);
  }
}
