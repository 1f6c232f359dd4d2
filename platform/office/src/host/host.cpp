/*
 * Brings a host up, takes its add-ins through connection, startup, ribbon and shutdown, and takes
 * it down again. Start makes the command bars, the window and then the model, because OnConnection
 * hands each add-in the model's application object. Connect, Disconnect and RunQuit share the
 * add-in and ribbon lists and record every outcome through Step. An event depth counts calls in
 * progress: a Quit asked for while it is above zero is only marked, and runs once the depth is
 * back at zero.
 */
#include "office/host/host.h"

#include <algorithm>

#include "objbase.h"
#include "common/add_in_objects.h"
#include "common/command_bars.h"
#include "host/addin_keys.h"
#include "host/host_impl.h"
#include "host/host_questions.h"
#include "office/host/member_call.h"
#include "package/office_log.h"
#include "package/utf.h"

namespace winsim::office {

using com::Ptr;
using detail::Utf8;

namespace {

// The empty 1-D VT_VARIANT array every _IDTExtensibility2 call carries.
class CustomArray {
 public:
  CustomArray() : array_(SafeArrayCreateVector(VT_VARIANT, 0, 0)) {}
  ~CustomArray() {
    // Creation returns null when memory runs out, so there may be nothing to destroy.
    if (array_ != nullptr) SafeArrayDestroy(array_);
  }
  // One object owns the array; a copy would destroy it a second time.
  CustomArray(const CustomArray&) = delete;
  CustomArray& operator=(const CustomArray&) = delete;
  // Lets a caller write &custom where the interface wants a SAFEARRAY**. It also means that & does
  // not give the address of the CustomArray itself.
  SAFEARRAY** operator&() { return &array_; }

 private:
  SAFEARRAY* array_;
};

std::u16string RibbonId(HostKind kind) {
  return IsWordLike(kind) ? u"Microsoft.Word.Document" : u"Microsoft.Excel.Workbook";
}

}  // namespace

Host::Impl::Impl(HostKind kind, std::u16string version, ObjectModelFactory factory)
    : kind_(kind), version_(std::move(version)), factory_(std::move(factory)) {}

Host::Impl::~Impl() = default;

// Reads the leading number of the version text: "11.0" gives 11 and command bars, "12.0" or "16.0"
// gives a ribbon. Text with no leading number reads as 0, so it counts as a command-bar version.
bool Host::Impl::HasRibbon() const {
  const std::string text = Utf8(version_);
  return std::atof(text.c_str()) >= 12.0;
}

HRESULT Host::Impl::GetCommandBars(IDispatch** result) {
  if (result == nullptr) return E_POINTER;
  *result = bars_.Get();
  // The caller gets a reference of its own to release. Before Start has made the bars the result
  // is null with E_FAIL.
  if (*result != nullptr) (*result)->AddRef();
  return *result != nullptr ? S_OK : E_FAIL;
}

HWND Host::Impl::MainWindow() const { return window_ ? window_->Handle() : nullptr; }

RECT Host::Impl::DocumentArea() const { return window_ ? window_->DocumentArea() : RECT{}; }

void Host::Impl::Quit() {
  // Shutting down here would disconnect an add-in whose own call may still be on the stack.
  if (eventDepth_ > 0) {
    Log().info("Quit asked for inside an event: it runs when the outermost event returns");
    quitPending_ = true;
    return;
  }
  RunQuit();
}

SaveAnswer Host::Impl::AskSaveChanges(std::u16string_view documentName) { return host::AskSaveChanges(documentName); }

std::optional<std::filesystem::path> Host::Impl::AskSaveAs(std::u16string_view documentName) {
  return host::AskSaveAs(documentName);
}

void Host::Impl::EnterEvent() { ++eventDepth_; }

void Host::Impl::LeaveEvent() {
  // Only the outermost event posts. Where the code that opened the event calls RunPendingQuit
  // itself, the quit has run by the time the message arrives, and the message then finds
  // quitPending_ false and does nothing.
  if (--eventDepth_ == 0 && quitPending_ && window_) window_->PostDeferred();
}

void Host::Impl::RunPendingQuit() {
  if (eventDepth_ == 0 && quitPending_) {
    // Cleared before the attempt, so a quit that a document's close cancels is dropped and not
    // tried again after the next event.
    quitPending_ = false;
    RunQuit();
  }
}

void Host::Impl::Step(const std::u16string& progId, std::string step, HRESULT hr) {
  // Only failures are logged, but every outcome is recorded, S_FALSE included.
  if (FAILED(hr))
    Log().warn("add-in {}: {} failed with {:#010x}", Utf8(progId), step, static_cast<unsigned>(hr));
  steps_.push_back({progId, std::move(step), hr});
}

HRESULT Host::Impl::Start(bool loadAddins) {
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // S_FALSE, meaning COM was already initialised on this thread, counts as success and also needs
  // its CoUninitialize. A thread already in another apartment mode fails here and must not be
  // uninitialised by this host.
  comInitialized_ = SUCCEEDED(init);
  // This setting is shared by the process: with two hosts, the one started last names the source
  // of member errors.
  SetErrorSource(kind_);
  bars_ = Ptr<_CommandBars>::Adopt(common::CreateCommandBars());
  // Both callbacks capture this Impl, which owns the window, so the window must not outlive it.
  window_ = std::make_unique<host::MainWindow>(
      kind_, !HasRibbon(), [this] { return StripLabels(); }, [this] { RunPendingQuit(); });
  model_ = factory_(*this);
  if (!model_) {
    Log().error("no object model for this host kind");
    return E_FAIL;
  }
  if (!loadAddins) return S_OK;
  // Every add-in is connected before the first OnStartupComplete. One that fails is recorded and
  // the rest still load.
  for (const std::u16string& progId : host::StartupAddins(kind_)) Connect(progId, ext_cm_Startup);
  for (std::size_t i = 0; i < addins_.size(); ++i) {
    // The loop goes by index and holds its own reference and name, because an iterator or
    // reference into addins_ would dangle if the list changed during the call.
    const Ptr<_IDTExtensibility2> connection = addins_[i].connection;
    const std::u16string progId = addins_[i].progId;
    CustomArray custom;
    HRESULT hr = S_OK;
    {
      ShellServices::EventScope scope(*this);
      hr = connection->OnStartupComplete(&custom);
    }
    Step(progId, "startupComplete", hr);
  }
  // Ribbons parsed during Connect are shown only now, after the OnStartupComplete calls.
  for (host::AddinRibbon& ribbon : ribbons_) host::ShowRibbon(ribbon, model_->Application());
  window_->RepaintStrip();
  // A Quit asked for during startup runs here without waiting for the message loop, so Start can
  // return S_OK with the host already quit.
  RunPendingQuit();
  return S_OK;
}

HRESULT Host::Impl::Connect(const std::u16string& progId, ext_ConnectMode mode) {
  const std::string step = mode == ext_cm_Startup ? "load" : "connect";
  // A second connect of the same ProgID creates nothing; it is recorded as S_FALSE under the same
  // step name as a real one.
  if (std::any_of(addins_.begin(), addins_.end(), [&](const Addin& a) { return a.progId == progId; })) {
    Log().warn("add-in {} is connected already", Utf8(progId));
    Step(progId, step, S_FALSE);
    return S_FALSE;
  }
  CLSID clsid{};
  // Each stage runs only if the one before succeeded, so hr ends as the first failure and is
  // recorded once, whether the ProgID, the creation, the interface or OnConnection was at fault.
  HRESULT hr = CLSIDFromProgID(progId.c_str(), &clsid);
  Ptr<IUnknown> object;
  if (SUCCEEDED(hr)) hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.OutVoid());
  Ptr<_IDTExtensibility2> connection;
  if (SUCCEEDED(hr)) hr = object->QueryInterface(IID__IDTExtensibility2, connection.OutVoid());
  Ptr<COMAddIn> record;
  if (SUCCEEDED(hr)) {
    record = Ptr<COMAddIn>::Adopt(common::CreateComAddIn(progId));
    CustomArray custom;
    ShellServices::EventScope scope(*this);
    hr = connection->OnConnection(model_->Application(), mode, record.Get(), &custom);
  }
  Step(progId, step, hr);
  if (FAILED(hr)) {
    // Released, and its library freed when nothing else holds it.
    connection.Reset();
    object.Reset();
    record.Reset();
    CoFreeUnusedLibraries();
    return hr;
  }
  // Listed only after OnConnection succeeded, so an add-in that refused the connection never gets
  // OnDisconnection or the shutdown calls.
  addins_.push_back({progId, connection, record});
  if (HasRibbon()) AskRibbon(progId, object.Get());
  return S_OK;
}

void Host::Impl::AskRibbon(const std::u16string& progId, IUnknown* object) {
  Ptr<IRibbonExtensibility> extensibility;
  // The interface is optional: an add-in without it gets no customUI step at all.
  if (FAILED(object->QueryInterface(IID_IRibbonExtensibility, extensibility.OutVoid()))) return;
  BSTR xml = nullptr;
  const std::u16string ribbonId = RibbonId(kind_);
  BSTR id = SysAllocStringLen(ribbonId.data(), static_cast<UINT>(ribbonId.size()));
  HRESULT hr = S_OK;
  {
    ShellServices::EventScope scope(*this);
    hr = extensibility->GetCustomUI(id, &xml);
  }
  SysFreeString(id);
  // A null BSTR has length 0, so it becomes empty text.
  const std::u16string text(xml == nullptr ? u"" : xml, SysStringLen(xml));
  SysFreeString(xml);
  // Success without markup is recorded as S_FALSE and adds no ribbon; markup that cannot be parsed
  // is recorded as E_FAIL. For example, S_OK with a null string ends as a customUI step of
  // S_FALSE.
  if (SUCCEEDED(hr) && text.empty()) hr = S_FALSE;
  std::optional<host::AddinRibbon> ribbon;
  if (hr == S_OK) {
    ribbon = host::ParseCustomUi(text, progId);
    if (!ribbon) hr = E_FAIL;
  }
  Step(progId, "customUI", hr);
  if (!ribbon) return;
  object->QueryInterface(IID_IDispatch, ribbon->callbacks.OutVoid());
  ribbons_.push_back(std::move(*ribbon));
}

// The name is taken by value because callers pass addins_.front().progId, and a reference to that
// would dangle after the erase below.
HRESULT Host::Impl::Disconnect(std::u16string progId, ext_DisconnectMode mode) {
  auto found = std::find_if(addins_.begin(), addins_.end(), [&](const Addin& a) { return a.progId == progId; });
  if (found == addins_.end()) {
    Log().warn("add-in {} is not connected", Utf8(progId));
    return DISP_E_MEMBERNOTFOUND;
  }
  // The copy keeps the interfaces alive past the erase. The entry and its ribbons go before the
  // add-in is called, so a nested disconnect of the same ProgID finds nothing and cannot call
  // OnDisconnection twice.
  Addin addin = *found;
  addins_.erase(found);
  std::erase_if(ribbons_, [&](const host::AddinRibbon& r) { return r.progId == progId; });
  CustomArray custom;
  HRESULT hr = S_OK;
  {
    ShellServices::EventScope scope(*this);
    hr = addin.connection->OnDisconnection(mode, &custom);
  }
  Step(progId, "disconnect", hr);
  addin.connection.Reset();
  addin.record.Reset();
  if (window_) window_->RepaintStrip();
  // A failing OnDisconnection shows only in the recorded step; the add-in is removed all the same.
  return S_OK;
}

HRESULT Host::Impl::RunQuit() {
  if (quit_) return S_OK;
  // Documents are asked first, while every add-in is still connected, so a cancelled close leaves
  // the host running with its add-ins.
  if (model_ && model_->CloseAll() == S_FALSE) {
    Log().info("Quit stopped: a document's close was cancelled");
    return S_FALSE;
  }
  // Walks a copy, since an add-in disconnected during OnBeginShutdown would change addins_. All
  // add-ins hear of the shutdown before the first is disconnected.
  for (const Addin& addin : std::vector<Addin>(addins_)) {
    CustomArray custom;
    HRESULT hr = S_OK;
    {
      ShellServices::EventScope scope(*this);
      hr = addin.connection->OnBeginShutdown(&custom);
    }
    Step(addin.progId, "beginShutdown", hr);
  }
  while (!addins_.empty()) Disconnect(addins_.front().progId, ext_dm_HostShutdown);
  ribbons_.clear();
  CoFreeUnusedLibraries();
  quit_ = true;
  // An add-in may have asked for Quit again during its own shutdown calls; that request is met
  // already.
  quitPending_ = false;
  if (comInitialized_) {
    CoUninitialize();
    // Keeps the destructor from uninitialising COM a second time.
    comInitialized_ = false;
  }
  Log().info("the host quit");
  return S_OK;
}

// A ribbon button without a label is drawn with its id. In a command-bar version a hidden bar
// hides its buttons, whatever their own visible flag says.
std::vector<std::u16string> Host::Impl::StripLabels() const {
  std::vector<std::u16string> labels;
  if (HasRibbon()) {
    for (const host::AddinRibbon& ribbon : ribbons_)
      for (const RibbonButton& button : ribbon.buttons)
        if (button.visible) labels.push_back(button.label.empty() ? button.id : button.label);
  } else if (bars_) {
    for (const common::CommandBarState& bar : common::DescribeCommandBars(bars_.Get()))
      if (bar.visible)
        for (const common::CommandBarButtonState& button : bar.buttons)
          if (button.visible) labels.push_back(common::PlainCaption(button.caption));
  }
  return labels;
}

// ---- Host: the public face ----

Host::Host(HostKind kind, std::u16string version, ObjectModelFactory factory)
    : impl_(std::make_unique<Impl>(kind, std::move(version), std::move(factory))) {}

// Ending without Quit still gives the add-ins both shutdown calls, but does not go through
// CloseAll, so this path itself puts no save question.
Host::~Host() {
  Impl& impl = *impl_;
  if (!impl.quit_ && !impl.addins_.empty()) {
    Log().info("the host ends without Quit: its add-ins are shut down");
    impl.eventDepth_ = 0;
    for (const Impl::Addin& addin : std::vector<Impl::Addin>(impl.addins_)) {
      CustomArray custom;
      impl.Step(addin.progId, "beginShutdown", addin.connection->OnBeginShutdown(&custom));
    }
    while (!impl.addins_.empty()) impl.Disconnect(impl.addins_.front().progId, ext_dm_HostShutdown);
  }
  impl.ribbons_.clear();
  // The model goes before the bars and the window because it was built on the shell that hands
  // them out.
  impl.model_.reset();
  impl.bars_.Reset();
  impl.window_.reset();
  CoFreeUnusedLibraries();
  if (impl.comInitialized_) CoUninitialize();
}

HRESULT Host::Start(bool loadAddins) { return impl_->Start(loadAddins); }
HostKind Host::Kind() const { return impl_->kind_; }
const std::u16string& Host::Version() const { return impl_->version_; }
bool Host::HasRibbon() const { return impl_->HasRibbon(); }
// Valid only once Start has made the model; before that, or after a factory that returned null,
// there is nothing to refer to.
ObjectModel& Host::Model() { return *impl_->model_; }
HWND Host::MainWindow() const { return impl_->MainWindow(); }
RECT Host::DocumentArea() const { return impl_->DocumentArea(); }
_CommandBars* Host::CommandBars() const { return impl_->bars_.Get(); }

HRESULT Host::ConnectAddin(std::u16string_view progId) {
  const HRESULT hr = impl_->Connect(std::u16string(progId), ext_cm_AfterStartup);
  // Connect only parses the ribbon, so it is shown here. An add-in connected this way gets no
  // OnStartupComplete.
  for (host::AddinRibbon& ribbon : impl_->ribbons_)
    if (ribbon.progId == progId) host::ShowRibbon(ribbon, impl_->model_->Application());
  if (impl_->window_) impl_->window_->RepaintStrip();
  impl_->RunPendingQuit();
  return hr;
}

HRESULT Host::DisconnectAddin(std::u16string_view progId) {
  const HRESULT hr = impl_->Disconnect(std::u16string(progId), ext_dm_UserClosed);
  CoFreeUnusedLibraries();
  impl_->RunPendingQuit();
  return hr;
}

std::vector<std::u16string> Host::ConnectedAddins() const {
  std::vector<std::u16string> out;
  for (const Impl::Addin& addin : impl_->addins_) out.push_back(addin.progId);
  return out;
}

std::vector<AddinStep> Host::AddinSteps() const { return impl_->steps_; }

HRESULT Host::ClickRibbon(std::u16string_view id) {
  if (!impl_->HasRibbon()) {
    Log().warn("version {} has no ribbon", Utf8(impl_->version_));
    return DISP_E_MEMBERNOTFOUND;
  }
  // The first ribbon that has the id takes the click, so if two add-ins use the same id the one
  // connected earlier wins.
  for (std::size_t i = 0; i < impl_->ribbons_.size(); ++i) {
    host::AddinRibbon& ribbon = impl_->ribbons_[i];
    if (std::none_of(ribbon.buttons.begin(), ribbon.buttons.end(), [&](const RibbonButton& b) { return b.id == id; }))
      continue;
    host::AddinRibbon copy = ribbon;  // the callback may disconnect its own add-in
    HRESULT hr = S_OK;
    {
      ShellServices::EventScope scope(*impl_);
      hr = host::ClickRibbon(copy, id, impl_->model_->Application());
    }
    impl_->RunPendingQuit();
    return hr;
  }
  Log().warn("no ribbon button has the id {}", Utf8(id));
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT Host::ClickButton(std::u16string_view caption) {
  HRESULT hr = S_OK;
  {
    ShellServices::EventScope scope(*impl_);
    hr = common::ClickCommandBarButton(impl_->bars_.Get(), caption);
  }
  impl_->RunPendingQuit();
  return hr;
}

// Includes hidden buttons, unlike the labels drawn on the strip.
std::vector<RibbonButton> Host::Ribbon() const {
  std::vector<RibbonButton> out;
  for (const host::AddinRibbon& ribbon : impl_->ribbons_) out.insert(out.end(), ribbon.buttons.begin(), ribbon.buttons.end());
  return out;
}

// Inside an event S_OK means only that the quit was noted, and HasQuit stays false until it runs.
// Outside one, S_FALSE means that a document's close was cancelled.
HRESULT Host::Quit() {
  if (impl_->eventDepth_ > 0) {
    impl_->Quit();
    return S_OK;
  }
  return impl_->RunQuit();
}

bool Host::HasQuit() const { return impl_->quit_; }

}  // namespace winsim::office
