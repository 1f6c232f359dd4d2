// The add-in's connection to its host: OnConnection attaches the document
// adapter and installs the frame-tick updater; OnBeginShutdown and
// OnDisconnection take down what start-up set up. Each entry answers its
// neutral result when something inside throws.
#include <cstdlib>
#include <ctime>

#include "AddinGuard.h"
#include "CommandBarSinks.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/logging/Log.h"
#include "host/adapter/OfficeDocAdapter.h"
#include "host/addin/SealAddin.h"
#include "host/events/MouseHook.h"
#include "host/timer/FrameTimer.h"
#include "seal/image/SealImageGenerator.h"
#include "seal/passwords/PasswordStore.h"
#include "ui/text/GdiplusManager.h"
#include "win32/files.h"
#include "win32/message.h"

WL_LOG_SOURCE("CSealAddin")

HRESULT CSealAddin::OnConnection(IDispatch* Application, ext_ConnectMode ConnectMode, IDispatch*, SAFEARRAY**) {
  // A connection that did not finish is no connection: the host drops the
  // add-in on a failure, so a throw answers E_FAIL.
  return GuardEntry("OnConnection", E_FAIL, [&] {
    WL_LOG(Info, "OnConnection begin, mode %d", static_cast<int>(ConnectMode));
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    CAppEnvironment& environment = GetAppEnvironment();
    SetCurrentDirectoryW(environment.GetModuleFolder().c_str());
    environment.ClearCacheFolder();
    GetThreadGdiplusManager()->Startup();
    // The adapter has shown its message for a host it does not know.
    COfficeDocAdapter& adapter = GetThreadDocContext();
    if (!adapter.AttachHost(Application)) {
      WL_LOG(Error, "OnConnection end: the host is not one the add-in serves");
      return E_FAIL;
    }
    environment.SetUpdater(new CAppTimerUpdater_Kevrin());
    // Loaded after the host started: the host will not call it.
    if (ConnectMode == ext_cm_AfterStartup) OnStartupComplete(nullptr);
    WL_LOG(Info, "OnConnection end");
    return S_OK;
  });
}

HRESULT CSealAddin::OnAddInsUpdate(SAFEARRAY**) { return S_OK; }

HRESULT CSealAddin::OnBeginShutdown(SAFEARRAY**) {
  return GuardEntry("OnBeginShutdown", S_OK, [&] {
    WL_LOG(Info, "OnBeginShutdown begin");
    GetSealImageGenerator().Shutdown(false);
    RemoveMouseHook();
    if (timerId != 0 && KillTimer(nullptr, timerId) != FALSE) timerId = 0;
    WL_LOG(Info, "OnBeginShutdown end");
    return S_OK;
  });
}

HRESULT CSealAddin::OnDisconnection(ext_DisconnectMode RemoveMode, SAFEARRAY**) {
  return GuardEntry("OnDisconnection", S_OK, [&] {
    WL_LOG(Info, "OnDisconnection begin, mode %d", static_cast<int>(RemoveMode));
    // The user removed the add-in while the host runs: the host will not
    // call OnBeginShutdown.
    if (RemoveMode == ext_dm_UserClosed) OnBeginShutdown(nullptr);
    GetThreadPasswordStore().Save();
    hostSinks_.Unadvise();
    // The buttons' sinks point at this object: a click after its release
    // must find no sink.
    DropToolbarSinks();
    GetAppEnvironment().ClearCacheFolder();
    WL_LOG(Info, "OnDisconnection end");
    return S_OK;
  });
}
