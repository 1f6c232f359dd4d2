// CSealAddin: the add-in object the office host creates through the class
// factory and drives through _IDTExtensibility2. One per host process, on
// the host's UI thread. Its faces, in the order QueryInterface answers them:
// ISealAddin (also IDispatch: the ribbon's callbacks), ISupportErrorInfo,
// _IDTExtensibility2, IConnectionPointContainer, _ISealAddinEvents (a point
// that never fires) and IRibbonExtensibility.
//
// Its work is split by concern: construction and the COM faces
// (SealAddinObject.cpp), the connection life cycle (SealAddinConnection.cpp,
// SealAddinStartup.cpp), the ribbon (SealAddinRibbon.cpp), the legacy
// command bar (LegacyToolbar.cpp), the command gate and the seven command
// slots (SealAddinCommands.cpp), and the routing of sink events
// (CommandBarSinks.cpp, AddinEventForwarding.cpp).
//
// Nothing thrown inside (a C++ exception, a host error) leaves an entry
// point the host calls: each one logs it and answers its neutral result.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "host/addin/ISealAddin.h"
#include "host/events/AddinEventSlots.h"
#include "host/events/HostEventSinks.h"
#include "host/module/SealAddinCreation.h"
#include "office/common/office.h"
#include "winsim/com/connection_points.h"
#include "winsim/com/dispatch_table.h"

struct DeviceChangeRecord;
class CommandBarSinks;

class CSealAddin final
    : public winsim::com::DispatchObject<ISealAddin, ISupportErrorInfo, _IDTExtensibility2, IConnectionPointContainer,
                                         IRibbonExtensibility>,
      public IAddinEventSlots {
 public:
  // Builds the faces, opens the add-in log and brings the settings in.
  // lock: the module's count of live objects (may be null in tests).
  explicit CSealAddin(winsim::com::ModuleLock* lock);
  ~CSealAddin() override;

  // ---- ISupportErrorInfo ----
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override;

  // ---- _IDTExtensibility2 ----
  HRESULT STDMETHODCALLTYPE OnConnection(IDispatch* Application, ext_ConnectMode ConnectMode, IDispatch* AddInInst,
                                         SAFEARRAY** custom) override;
  HRESULT STDMETHODCALLTYPE OnDisconnection(ext_DisconnectMode RemoveMode, SAFEARRAY** custom) override;
  HRESULT STDMETHODCALLTYPE OnAddInsUpdate(SAFEARRAY** custom) override;
  HRESULT STDMETHODCALLTYPE OnStartupComplete(SAFEARRAY** custom) override;
  HRESULT STDMETHODCALLTYPE OnBeginShutdown(SAFEARRAY** custom) override;

  // ---- IConnectionPointContainer ----
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

  // ---- IRibbonExtensibility ----
  HRESULT STDMETHODCALLTYPE GetCustomUI(BSTR RibbonID, BSTR* RibbonXml) override;

  // ---- ISealAddin ----
  HRESULT STDMETHODCALLTYPE getVisible(IDispatch* RibbonControl, VARIANT_BOOL* gvisible) override;
  HRESULT STDMETHODCALLTYPE LoadImages(BSTR sImageName, IPictureDisp** ppDispImage) override;
  HRESULT STDMETHODCALLTYPE OnXMLBtEleSeal(IDispatch* control) override;
  HRESULT STDMETHODCALLTYPE OnXMLBtVerSeal(IDispatch* control) override;
  HRESULT STDMETHODCALLTYPE OnXMLBtParaSeal(IDispatch* control) override;
  HRESULT STDMETHODCALLTYPE OnXMLBtQRCode(IDispatch* control) override;
  HRESULT STDMETHODCALLTYPE OnXMLBtAboutSeal(IDispatch* control) override;
  HRESULT STDMETHODCALLTYPE OnXMLBtPagPaperSeal(IDispatch* control) override;
  HRESULT STDMETHODCALLTYPE OnXMLBtSealHelper(IDispatch* control) override;
  // Offered for scripts that knew them; they answer S_OK and leave the out
  // value as the caller passed it.
  HRESULT STDMETHODCALLTYPE LockDoc(VARIANT_BOOL* Ret) override;
  HRESULT STDMETHODCALLTYPE UnLockDoc(VARIANT_BOOL* Ret) override;
  HRESULT STDMETHODCALLTYPE GetKeySn(BSTR* Val) override;
  HRESULT STDMETHODCALLTYPE GetCertSn(BSTR* Val) override;
  HRESULT STDMETHODCALLTYPE SealCount(LONG* Val) override;
  HRESULT STDMETHODCALLTYPE SealEff(LONG* Val) override;
  HRESULT STDMETHODCALLTYPE SealInvalid(LONG* Val) override;
  HRESULT STDMETHODCALLTYPE SealInfo(LONG nIndex, BSTR* Val) override;
  // Loads the seals of the active document; Ret tells whether it did.
  HRESULT STDMETHODCALLTYPE SealInit(VARIANT_BOOL* Ret) override;

  // ---- the seven command slots (the ribbon passes its control and null;
  // a command-bar button passes itself and its cancel-default flag) ----
  virtual void OnEleSeal(IDispatch* button, VARIANT_BOOL* cancelDefault);
  virtual void OnBatchVerify(IDispatch* button, VARIANT_BOOL* cancelDefault);
  virtual void OnParamSetting(IDispatch* button, VARIANT_BOOL* cancelDefault);
  virtual void OnAbout(IDispatch* button, VARIANT_BOOL* cancelDefault);
  virtual void OnPagingSeal(IDispatch* button, VARIANT_BOOL* cancelDefault);
  virtual void OnQRCodeSeal(IDispatch* button, VARIANT_BOOL* cancelDefault);
  virtual void OnMyAccount(IDispatch* button, VARIANT_BOOL* cancelDefault);

  // ---- the ten host event handlers: the host event sinks call them, and
  // each forwards to the host event handlers of host/events ----
  void OnNewDocument(IDispatch* document) override;
  void OnDocumentOpen(IDispatch* document) override;
  void OnDocumentBeforeSave(IDispatch* document, VARIANT_BOOL* saveAsUI, VARIANT_BOOL* cancel) override;
  void OnDocumentBeforeClose(IDispatch* document, VARIANT_BOOL* cancel) override;
  void OnDocumentBeforePrint(IDispatch* document, VARIANT_BOOL* cancel) override;
  void OnNewWorkbook(IDispatch* workbook) override;
  void OnWorkbookOpen(IDispatch* workbook) override;
  void OnWorkbookBeforeSave(IDispatch* workbook, VARIANT_BOOL saveAsUI, VARIANT_BOOL* cancel) override;
  void OnWorkbookBeforeClose(IDispatch* workbook, VARIANT_BOOL* cancel) override;
  void OnWorkbookBeforePrint(IDispatch* workbook, VARIANT_BOOL* cancel) override;

  // ---- life-cycle helpers ----
  // Opens the add-in log "PAVO18" in "<temp>\WL_ESeal\Log"; false when a
  // file of that name blocks the folder or the temporary path does not fit
  // in MAX_PATH characters.
  static bool InitLog();
  // SeDebugPrivilege for the process; true when the adjustment succeeded.
  static bool EnableDebugPrivilege();
  // The timing event of start-up: the open handler for the active document,
  // or only the end of the hook's suspension.
  void StartupOpenTask();
  // The open handler for the active document when its seals are not loaded
  // yet; otherwise the hook's suspension ends.
  void RefreshOnDocumentOpen();
  // The peripheral manager's callback (watcher thread).
  static void OnDeviceChange(DeviceChangeRecord* record, std::int32_t action, std::int32_t unused);
  // The frame timer's callback.
  static void TimerProc(HWND window, UINT message, UINT_PTR id, DWORD tickCount);

  // The command bar of version-11 hosts (S_OK elsewhere).
  HRESULT BuildLegacyToolbar();

  // The cross-page and the other stamp commands continue here once the gate
  // let them through.
  virtual void StartSealOperation(std::int32_t mode);

  HWND GetHostWindow() const { return hostWindow; }
  UINT_PTR GetTimerId() const { return timerId; }
  // The legacy toolbar's buttons in the object's field order: stamp, batch
  // verification, QR code, settings, about, cross-page seal, account.
  static constexpr std::size_t kButtonCount = 7;
  _CommandBarButton* GetButton(std::size_t field) const { return buttons[field].Get(); }

 private:
  friend class CommandBarSinks;

  void* FindInterface(REFIID riid) override;
  void BuildDispatchTable();
  HRESULT StartupSteps();
  // Five commands share it: a document must be open and no picture selected.
  bool PassesDocumentGate();
  // Whether the active document's sections change orientation.
  bool SectionOrientationsDiffer();
  void DropToolbarSinks();

  std::array<winsim::com::Ptr<_CommandBarButton>, kButtonCount> buttons;
  HWND hostWindow = nullptr;
  UINT_PTR timerId = 0;

  winsim::com::ConnectionPoints points_;
  std::unique_ptr<CommandBarSinks> toolbarSinks_;
  CHostEventSinks hostSinks_;
};

// The add-in object of the process while one lives (the host makes one), for
// deferred work that must not outlive it: null before and after.
CSealAddin* GetLiveSealAddin();
