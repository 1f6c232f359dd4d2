// Start-up after the host has started (OnStartupComplete) and the small
// helpers it uses: the add-in log, the debug privilege, the device-change
// callback.
#include <string>

#include "AddinGuard.h"
#include "foundation/bridge/MVUILayer.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/logging/Log.h"
#include "foundation/logging/LogManager.h"
#include "foundation/text/StringUtility.h"
#include "foundation/timing/TimingProcessManager.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "host/addin/SealAddin.h"
#include "host/events/MouseHook.h"
#include "seal/controller/SealOperationController.h"
#include "seal/peripheral/PeripheralManager.h"
#include "ui/resources/ResourceManager.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "win32/message.h"
#include "win32/security.h"

WL_LOG_SOURCE("CSealAddin")

namespace {

constexpr std::int32_t kStartupTaskFrames = 60;  // one second
constexpr std::int32_t kZoomPercent = 100;

}  // namespace

HRESULT CSealAddin::OnStartupComplete(SAFEARRAY**) {
  // A throw part-way leaves what was set up so far; the host only logs the
  // answer.
  return GuardEntry("OnStartupComplete", S_OK, [&] { return StartupSteps(); });
}

HRESULT CSealAddin::StartupSteps() {
  WL_LOG(Info, "OnStartupComplete begin");
  EnableDebugPrivilege();
  if (!GetThreadResourceManager().GetCore().Initialize()) {
    WL_LOG(Error, "OnStartupComplete end: the button-image table is not ready");
    return S_FALSE;
  }
  COfficeDocAdapter& adapter = GetThreadDocContext();
  const HRESULT advised = hostSinks_.Advise(adapter.GetApplication().Get(), adapter.GetHostKind(), this);
  if (FAILED(advised)) WL_LOG(Warning, "host events not advised: 0x%08X", static_cast<unsigned>(advised));
  CAppEnvironment& environment = GetAppEnvironment();
  environment.SetModuleState(GetResourceModule());
  CSealOperationController& controller = GetThreadSealController();
  controller.SetRefreshTimer(true, false);
  if (adapter.IsWordLike()) adapter.SetZoomPercent(kZoomPercent);
  // The start-up task (or the refresh it runs) lifts the suspension.
  controller.SetHookSuspended(true);
  GetThreadTimingManager().AddTimingEvent(
      [] {
        if (CSealAddin* addin = GetLiveSealAddin()) addin->StartupOpenTask();
      },
      static_cast<float>(environment.FramesToSeconds(kStartupTaskFrames)));
  if (GetThreadDocContext().GetOpenDocumentCount() > 0) InstallMouseHookOnce();
  if (timerId == 0) {
    timerId = SetTimer(nullptr, 0, 0, &CSealAddin::TimerProc);
    if (timerId == 0) WL_LOG(Warning, "frame timer refused");
  }
  GetUILayer().InitUILayer();
  const std::string folder = GetStringUtility().WideToMultiByte(CP_ACP, environment.GetModulePathFromClsid());
  CPeripheralManager::CloseNotifyEvents();
  CPeripheralManager::Init(folder, "OfficeDeviceLog");
  CPeripheralManager::StartThread();
  CPeripheralManager::StartDeviceChangeWatcher(&CSealAddin::OnDeviceChange, 0, 0);
  controller.SetRefreshTimer(true, false);
  const HRESULT built = BuildLegacyToolbar();
  WL_LOG(Info, "OnStartupComplete end: 0x%08X", static_cast<unsigned>(built));
  return built;
}

bool CSealAddin::InitLog() {
  char16_t temp[MAX_PATH] = {};
  const DWORD length = GetTempPathW(MAX_PATH, temp);
  // A temporary path longer than the buffer leaves it unset and answers the
  // size it would need: no log then, rather than one in whatever folder the
  // rest of the buffer makes.
  if (length == 0 || length >= MAX_PATH) return false;
  // The temporary path ends in a backslash already; the doubled one is
  // accepted by the file system and is the folder the log always had.
  const std::u16string folder = std::u16string(temp, length) + u"\\WL_ESeal\\Log";
  if (SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr) == ERROR_FILE_EXISTS) return false;
  GetThreadLogManager().OpenLogFile(GetStringUtility().WideToMultiByte(CP_ACP, folder), "PAVO18");
  return true;
}

bool CSealAddin::EnableDebugPrivilege() {
  HANDLE token = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token) == FALSE) return false;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  bool adjusted = false;
  if (LookupPrivilegeValueW(nullptr, SE_DEBUG_NAME, &privileges.Privileges[0].Luid) != FALSE)
    adjusted = AdjustTokenPrivileges(token, FALSE, &privileges, sizeof privileges, nullptr, nullptr) != FALSE;
  CloseHandle(token);
  return adjusted;
}

void CSealAddin::OnDeviceChange(DeviceChangeRecord* record, std::int32_t action, std::int32_t) {
  if (record == nullptr) return;
  // The watcher thread's own loop must go on whatever the bridge does.
  GuardCall("OnDeviceChange", [&] {
    if (action != 0)
      GetUILayer().InsertDeivce(*record);
    else
      GetUILayer().RemoveDeivce(*record);
  });
}
