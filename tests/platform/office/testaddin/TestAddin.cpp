// The Office test add-in: connects as a COM add-in does (_IDTExtensibility2),
// offers a ribbon whose callbacks are named in another case than its
// dispatch table spells them, advises on the host's events, adds a command
// bar in a version-11 host, and with a WH_MOUSE hook swallows clicks in a
// screen rectangle. Everything it sees goes to its log file.
#include <sstream>
#include <string>

#include "AddinSupport.h"
#include "TestAddin.h"
#include "gdi/gdi.h"
#include "office/common/office.h"
#include "olectl.h"
#include "win32/clipboard.h"
#include "win32/kernel.h"
#include "win32/message.h"
#include "win32/module.h"
#include "win32/window.h"
#include "win32/resources.h"
#include "winsim/com/class_factory.h"
#include "winsim/com/dispatch_table.h"
#include "winsim/com/registrar.h"

// C linkage keeps the names unmangled, so GetProcAddress finds "DllRegisterServer" as spelt; the
// visibility exports them even if the build hides symbols by default.
#define ADDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace testaddin {
namespace {

using winsim::com::Arguments;
using winsim::com::DispatchObject;
using winsim::com::In;
using winsim::com::ModuleLock;
using winsim::com::Ptr;
using winsim::com::SetResult;

// Shared by the class factory and the Connect objects; DllCanUnloadNow answers from its count.
ModuleLock g_lock;

// The ribbon: callbacks written in lower camel case, the table has them in
// upper camel case, so only a name look-up without case finds them.
constexpr char16_t kCustomUi[] =
    u"<customUI xmlns=\"http://schemas.microsoft.com/office/2006/01/customui\" loadImage=\"loadRibbonImage\">"
    u"<ribbon startFromScratch=\"false\"><tabs><tab id=\"testTab\" label=\"Test\"><group id=\"testGroup\" label=\"Seal\">"
    u"<button id=\"sealButton\" label=\"Seal\" image=\"seal\" size=\"large\" onAction=\"onSealClick\" getVisible=\"getButtonVisible\"/>"
    u"<button id=\"verifyButton\" label=\"Verify\" image=\"seal\" onAction=\"onSealClick\" getVisible=\"getButtonVisible\"/>"
    u"<button id=\"hiddenButton\" label=\"Hidden\" onAction=\"onSealClick\" getVisible=\"getButtonVisible\"/>"
    u"<button id=\"oddButton\" label=\"Odd\" onAction=\"onSealClick\" getVisible=\"getButtonVisible\"/>"
    u"<splitButton id=\"notModelled\"/>"
    u"</group></tab></tabs></ribbon></customUI>";

// The hook's state is global because a hook procedure is a plain function that gets no pointer to
// the Connect object.
HHOOK g_hook = nullptr;
RECT g_swallow{};

// Takes both the press and the release, so the window doesn't see half a click. PtInRect counts
// the left and top edges but not the right and bottom: with 10,20,110,60 a click at 10,20 is
// swallowed and one at 110,60 passes.
LRESULT MouseHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && (wParam == WM_LBUTTONDOWN || wParam == WM_LBUTTONUP)) {
    const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    if (PtInRect(&g_swallow, info->pt) != FALSE) {
      LogLine("hook swallowed a click at " + std::to_string(info->pt.x) + "," + std::to_string(info->pt.y));
      // A nonzero result keeps the message from the window, and the next hook is not called.
      return 1;
    }
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

// Finds the module by the address of a function inside it, so it works under whatever file name
// the add-in was loaded. The reference count stays unchanged, so callers must not free the handle.
HMODULE OwnModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&OwnModule), &module);
  return module;
}

// A small red square, as a ribbon image or a button face.
HBITMAP MakeFace() {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen's context: a fresh memory context holds a monochrome bitmap, and one
  // compatible with it would lose the red.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 16, 16};
  HBRUSH red = CreateSolidBrush(RGB(0xD0, 0x10, 0x10));
  FillRect(dc, &all, red);
  DeleteObject(red);
  // The bitmap must be out of the context before it is handed on; the caller owns it from then on.
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

// Describes the custom array for the log: one dimension with bounds 0 to 0 holding variants gives
// "dims=1 count=1 vt=12". The count takes the lower bound as 0, and "count=-1" means the upper
// bound couldn't be read.
std::string CustomText(SAFEARRAY** custom) {
  if (custom == nullptr || *custom == nullptr) return "none";
  LONG upper = -2;
  SafeArrayGetUBound(*custom, 1, &upper);
  VARTYPE type = 0;
  SafeArrayGetVartype(*custom, &type);
  return "dims=" + std::to_string(SafeArrayGetDim(*custom)) + " count=" + std::to_string(upper + 1) +
         " vt=" + std::to_string(type);
}

// Receives the command bar button's clicks; AddCommandBar connects it and DropHostObjects
// disconnects it.
class ButtonSink final : public DispatchObject<IDispatch> {
 public:
  ButtonSink() : DispatchObject(u"TestAddin.ButtonSink") {
    Table().Method(u"Click", kDispidCommandBarButtonClick, {In(u"Ctrl", VT_DISPATCH), In(u"CancelDefault", VT_BYREF | VT_BOOL)},
                   [](Arguments& args, VARIANT&) {
                     LogLine("Click " + Utf8(TextProperty(args[0].pdispVal, u"Caption")));
                     return S_OK;
                   });
  }

 private:
  // The event interface is a pure dispatch interface, so the IDispatch pointer can answer for it
  // too.
  void* FindInterface(REFIID riid) override {
    return riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID__CommandBarButtonEvents ? static_cast<IDispatch*>(this)
                                                                                                 : nullptr;
  }
};

// The object the host loads. Its methods can be reached through the two interfaces or by name
// through the dispatch table. What it takes from the host in OnConnection is given back in
// DropHostObjects.
class Connect final : public DispatchObject<_IDTExtensibility2, IRibbonExtensibility> {
 public:
  Connect() : DispatchObject(u"OfficeTest.Connect", &g_lock) {
    Table()
        .Method(u"OnConnection", kDispidOnConnection, {In(u"Application", VT_DISPATCH), In(u"ConnectMode", VT_I4), In(u"AddInInst", VT_DISPATCH), In(u"custom", VT_VARIANT)},
                [this](Arguments& args, VARIANT&) {
                  // The array is not passed on from a call through Invoke, so such a connection
                  // logs "custom none"; a direct call logs the array's shape.
                  return OnConnection(args[0].pdispVal, static_cast<ext_ConnectMode>(args[1].lVal), args[2].pdispVal, nullptr);
                })
        .Method(u"GetCustomUI", 10, {In(u"RibbonID", VT_BSTR)},
                [this](Arguments& args, VARIANT& result) {
                  BSTR xml = nullptr;
                  const HRESULT hr = GetCustomUI(args[0].bstrVal, &xml);
                  if (SUCCEEDED(hr)) {
                    result.vt = VT_BSTR;
                    // The string's ownership passes to the result, so it is not freed here.
                    result.bstrVal = xml;
                  }
                  return hr;
                })
        .Method(u"OnSealClick", 101, {In(u"control", VT_DISPATCH)}, [this](Arguments& args, VARIANT&) { return OnAction(args[0].pdispVal); })
        .Method(u"GetButtonVisible", 102, {In(u"control", VT_DISPATCH)},
                [](Arguments& args, VARIANT& result) {
                  // The id decides the answer, so one callback serves all the buttons:
                  // "hiddenButton" gives false, "oddButton" a string, the others true.
                  Ptr<IRibbonControl> control;
                  if (FAILED(args[0].pdispVal->QueryInterface(IID_IRibbonControl, control.OutVoid()))) return E_NOINTERFACE;
                  const std::u16string id = control->GetId();
                  LogLine("getVisible " + Utf8(id));
                  if (id == u"oddButton")
                    SetResult(result, std::u16string_view(u"no"));  // not a VT_BOOL: the host shows it
                  else
                    SetResult(result, id != u"hiddenButton");
                  return S_OK;
                })
        .Method(u"LoadRibbonImage", 103, {In(u"imageId", VT_BSTR)}, [](Arguments& args, VARIANT& result) {
          LogLine("loadImage " + Utf8(args.Text(0)));
          PICTDESC description{};
          description.cbSizeofstruct = sizeof(PICTDESC);
          description.picType = PICTYPE_BITMAP;
          description.bmp.hbitmap = MakeFace();
          IDispatch* picture = nullptr;
          // TRUE makes the picture own the bitmap and delete it with itself, so it is not deleted
          // here after success.
          const HRESULT hr = OleCreatePictureIndirect(&description, IID_IPictureDisp, TRUE, reinterpret_cast<void**>(&picture));
          if (FAILED(hr)) return hr;
          result.vt = VT_DISPATCH;
          result.pdispVal = picture;
          return S_OK;
        });
  }
  // Covers a host that releases the object without calling OnDisconnection; after a normal
  // disconnection there is nothing left to drop.
  ~Connect() override { DropHostObjects(); }

  // Logs the call, then takes hold of the host: application reference, version, event sinks,
  // command bar for version 11.0, mouse hook. The order shows in the log. A refused hook or a
  // failed command bar is logged and the connection still succeeds.
  HRESULT STDMETHODCALLTYPE OnConnection(IDispatch* application, ext_ConnectMode mode, IDispatch* addInInst, SAFEARRAY** custom) override {
    std::u16string progId = u"?";
    Ptr<COMAddIn> record;
    // The instance object should be the host's record of this add-in; if it is missing or of
    // another kind, the log shows "?" as the progId.
    if (addInInst != nullptr && SUCCEEDED(addInInst->QueryInterface(IID_COMAddIn, record.OutVoid()))) progId = record->GetProgId();
    LogLine("OnConnection mode=" + std::to_string(mode) + " progId=" + Utf8(progId) + " custom " + CustomText(custom));
    // Comes before anything is taken from the host, so a failed connection leaves nothing to undo.
    if (Setting("failConnection") == "1") {
      LogLine("OnConnection fails as configured");
      return E_FAIL;
    }
    application_ = application;
    version_ = TextProperty(application, u"Version");
    LogLine("host version " + Utf8(version_));
    sinks_.Advise(application);
    if (version_ == u"11.0") AddCommandBar();
    // Without this setting no hook is installed. "10,20,110,60" is read as left 10, top 20, right
    // 110, bottom 60, with the commas skipped through a spare character.
    const std::string swallow = Setting("swallow");
    if (!swallow.empty()) {
      std::istringstream in(swallow);
      char comma = 0;
      in >> g_swallow.left >> comma >> g_swallow.top >> comma >> g_swallow.right >> comma >> g_swallow.bottom;
      // The thread id limits the hook to mouse messages of the thread that runs OnConnection.
      g_hook = SetWindowsHookExW(WH_MOUSE, MouseHook, OwnModule(), GetCurrentThreadId());
      LogLine(g_hook != nullptr ? "hook set" : "hook refused");
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnDisconnection(ext_DisconnectMode mode, SAFEARRAY** custom) override {
    LogLine("OnDisconnection mode=" + std::to_string(mode) + " custom " + CustomText(custom));
    // Done now rather than in the destructor, because the host may hold this object longer and the
    // references kept here could in turn keep the host's objects alive.
    DropHostObjects();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnAddInsUpdate(SAFEARRAY**) override {
    LogLine("OnAddInsUpdate");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnStartupComplete(SAFEARRAY** custom) override {
    LogLine("OnStartupComplete custom " + CustomText(custom));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnBeginShutdown(SAFEARRAY**) override {
    LogLine("OnBeginShutdown");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCustomUI(BSTR ribbonId, BSTR* xml) override {
    // SysStringLen gives 0 for a null string, so a missing ribbon id is logged as empty text.
    LogLine("GetCustomUI " + Utf8(std::u16string(ribbonId == nullptr ? u"" : ribbonId, SysStringLen(ribbonId))));
    if (xml == nullptr) return E_POINTER;
    *xml = SysAllocString(kCustomUi);
    return S_OK;
  }

 private:
  // Both bases derive from IDispatch, so the object contains two of them. IUnknown must give the
  // same pointer on each request, as COM compares objects by it; the _IDTExtensibility2 side is
  // the one chosen.
  void* FindInterface(REFIID riid) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID__IDTExtensibility2) return static_cast<_IDTExtensibility2*>(this);
    if (riid == IID_IRibbonExtensibility) return static_cast<IRibbonExtensibility*>(this);
    return nullptr;
  }

  HRESULT OnAction(IDispatch* control) {
    Ptr<IRibbonControl> ribbonControl;
    if (FAILED(control->QueryInterface(IID_IRibbonControl, ribbonControl.OutVoid()))) return E_NOINTERFACE;
    Ptr<IDispatch> context = ribbonControl->GetContext();
    // Compares plain pointers, so "context=application" means the host gave the very pointer it
    // passed to OnConnection.
    LogLine("onAction " + Utf8(ribbonControl->GetId()) + (context.Get() == application_.Get() ? " context=application" : " context=other"));
    // Quits while the host is still inside its click handling; the result is logged and the
    // callback still returns S_OK.
    if (Setting("quitOnAction") == "1") {
      VARIANT result;
      VariantInit(&result);
      const HRESULT hr = CallByName(application_.Get(), u"Quit", DISPATCH_METHOD, {}, &result);
      LogLine("Quit inside onAction answered " + std::to_string(static_cast<long>(hr)));
    }
    return S_OK;
  }

  // Finds the host's CommandBars by late binding, then uses typed interfaces to add a bar with one
  // button, give it a face and connect a click sink. Errors thrown by the typed calls end in the
  // catch below and are logged, so they don't fail OnConnection.
  void AddCommandBar() {
    try {
      VARIANT bars;
      VariantInit(&bars);
      if (FAILED(CallByName(application_.Get(), u"CommandBars", DISPATCH_PROPERTYGET, {}, &bars)) || bars.vt != VT_DISPATCH) {
        LogLine("no CommandBars");
        VariantClear(&bars);
        return;
      }
      Ptr<_CommandBars> commandBars;
      bars.pdispVal->QueryInterface(IID__CommandBars, commandBars.OutVoid());
      // commandBars now holds its own reference, so the one in the variant can go.
      VariantClear(&bars);
      VARIANT name;
      VariantInit(&name);
      name.vt = VT_BSTR;
      name.bstrVal = SysAllocString(u"Test Add-in");
      VARIANT top;
      VariantInit(&top);
      top.vt = VT_I4;
      top.lVal = msoBarTop;
      Ptr<CommandBar> bar = commandBars->Add(name, top);
      VariantClear(&name);
      bar->PutVisible(true);
      VARIANT type;
      VariantInit(&type);
      type.vt = VT_I4;
      type.lVal = msoControlButton;
      Ptr<CommandBarControl> control = bar->GetControls()->Add(type);
      control->QueryInterface(IID__CommandBarButton, button_.OutVoid());
      button_->PutStyle(msoButtonIconAndCaption);
      // The ampersand makes S the button's access key.
      button_->PutCaption(u"Test &Seal");
      button_->PutTag(u"seal");
      button_->PutTooltipText(u"Seal the document");
      // PasteFace takes its image from the clipboard, so the square goes there first, replacing
      // what was on it. The clipboard is closed before the paste so that the host can open it.
      HBITMAP face = MakeFace();
      OpenClipboard(nullptr);
      EmptyClipboard();
      SetClipboardData(CF_BITMAP, face);  // the clipboard owns it now
      CloseClipboard();
      const HRESULT pasted = button_->PasteFace();
      Ptr<IConnectionPointContainer> container;
      button_->QueryInterface(IID_IConnectionPointContainer, container.OutVoid());
      container->FindConnectionPoint(DIID__CommandBarButtonEvents, buttonPoint_.Out());
      Ptr<IDispatch> sink = Ptr<IDispatch>::Adopt(new ButtonSink());
      // The cookie is kept for DropHostObjects; the connection point holds the sink once the local
      // pointer is gone.
      buttonPoint_->Advise(sink.Get(), &buttonCookie_);
      LogLine("command bar added, face " + std::string(SUCCEEDED(pasted) ? "pasted" : "missing"));
    } catch (const _com_error& error) {
      LogLine("command bar failed with " + std::to_string(static_cast<long>(error.Error())));
    }
  }

  // Ends the event connections before releasing the objects they belong to. It may run twice, from
  // OnDisconnection and from the destructor: lists and pointers are empty and the hook is null
  // after the first run.
  void DropHostObjects() {
    sinks_.Unadvise();
    if (buttonPoint_) buttonPoint_->Unadvise(buttonCookie_);
    buttonPoint_.Reset();
    button_.Reset();
    application_.Reset();
    if (g_hook != nullptr) {
      UnhookWindowsHookEx(g_hook);
      g_hook = nullptr;
    }
  }

  Ptr<IDispatch> application_;
  std::u16string version_;
  EventSinks sinks_;
  Ptr<_CommandBarButton> button_;
  Ptr<IConnectionPoint> buttonPoint_;
  DWORD buttonCookie_ = 0;
};

std::u16string OwnPath() {
  char16_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(OwnModule(), path, MAX_PATH);
  return std::u16string(path, length);
}

// Runs the registration script stored in the module's resources, for registering or unregistering.
// MODULE in the script stands for this module's path, so the registry points to where the file was
// loaded from.
HRESULT RunScript(winsim::com::RegistrarMode mode) {
  HMODULE module = OwnModule();
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(106), u"REGISTRY");
  if (found == nullptr) return E_FAIL;
  // Resource data has no terminating zero, so its size has to go along with the pointer.
  const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
  return winsim::com::RunRegistrarScriptUtf8(std::string_view(bytes, SizeofResource(module, found)), {{u"MODULE", OwnPath()}}, mode, false);
}

}  // namespace
}  // namespace testaddin

ADDIN_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (clsid != CLSID_OfficeTestAddin) return CLASS_E_CLASSNOTAVAILABLE;
  testaddin::LogLine("DllGetClassObject");
  auto* factory = new winsim::com::ClassFactory(testaddin::g_lock, [] {
    // Connect reaches IUnknown through two bases, so a direct cast would be ambiguous; going
    // through _IDTExtensibility2 matches what FindInterface returns for IUnknown.
    return static_cast<IUnknown*>(static_cast<_IDTExtensibility2*>(new testaddin::Connect()));
  });
  // QueryInterface gives the caller its own reference and Release drops the one from creation, so
  // the factory doesn't outlive a refused interface.
  const HRESULT hr = factory->QueryInterface(riid, object);
  factory->Release();
  return hr;
}

// S_FALSE keeps the module loaded while the lock is counted, as unloading would remove code that
// live objects still need.
ADDIN_EXPORT HRESULT DllCanUnloadNow() {
  const bool idle = testaddin::g_lock.Count() == 0;
  testaddin::LogLine(std::string("DllCanUnloadNow ") + (idle ? "yes" : "no"));
  return idle ? S_OK : S_FALSE;
}

ADDIN_EXPORT HRESULT DllRegisterServer() { return testaddin::RunScript(winsim::com::RegistrarMode::Register); }

ADDIN_EXPORT HRESULT DllUnregisterServer() { return testaddin::RunScript(winsim::com::RegistrarMode::Unregister); }
