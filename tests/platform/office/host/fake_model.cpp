/*
 * Gives the host shell an object model that keeps documents as mere names and shows one window for
 * all of them. MakeFakeModel builds the Model, which owns the application object; opening or
 * closing a name wraps it in a short-lived Document and fires the event through the application to
 * the sinks add-ins have advised. A handler may call back into the model, so the code expects the
 * name list to change while an event runs. That list, the clicks and the close count sit in a
 * state shared with the test.
 */
#include "fake_model.h"

#include <algorithm>
#include <array>

#include "ocidl.h"
#include "win32/message.h"
#include "win32/window.h"
#include "winsim/machine.h"
#include "winsim/com/connection_points.h"
#include "winsim/com/dispatch_table.h"

namespace hosttest {
namespace {

using winsim::com::Arguments;
using winsim::com::DispatchObject;
using winsim::com::Optional;
using winsim::com::Ptr;
using winsim::com::SetResult;
using winsim::office::HostKind;
using winsim::office::ObjectModel;
using winsim::office::ShellServices;

// The ids under which a sink asks for its connection point. The Word pair is offered by Word-like
// hosts, the Excel one by the rest.
constexpr IID kWordEvents{0x000209FE, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID kWordEvents2{0x00020A00, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID kExcelEvents{0x00024413, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class Model;

class Document final : public DispatchObject<IDispatch> {
 public:
  Document(Model& model, std::u16string name);

 private:
  void* FindInterface(REFIID riid) override {
    return riid == IID_IUnknown || riid == IID_IDispatch ? static_cast<IDispatch*>(this) : nullptr;
  }
  std::u16string name_;
};

class FakeApplication final : public DispatchObject<IDispatch, IConnectionPointContainer> {
 public:
  // The handlers below keep a reference to shell, which must outlive this object and any use an
  // add-in makes of it.
  explicit FakeApplication(ShellServices& shell)
      : DispatchObject(u"Fake.Application"), points_(static_cast<IDispatch*>(this), this, u"Fake.Application") {
    if (winsim::office::IsWordLike(shell.Kind())) {
      points_.AddPoint(kWordEvents);
      points_.AddPoint(kWordEvents2);
    } else {
      points_.AddPoint(kExcelEvents);
    }
    Table()
        .Get(u"Version", 1,
             [&shell](Arguments&, VARIANT& result) {
               SetResult(result, std::u16string_view(shell.Version()));
               return S_OK;
             })
        .Get(u"CommandBars", 2,
             [&shell](Arguments&, VARIANT& result) {
               IDispatch* bars = nullptr;
               const HRESULT hr = shell.GetCommandBars(&bars);
               if (SUCCEEDED(hr)) {
                 result.vt = VT_DISPATCH;
                 result.pdispVal = bars;
               }
               return hr;
             })
        .Method(u"Quit", 3, {Optional(u"SaveChanges")}, [&shell](Arguments&, VARIANT&) {
          shell.Quit();
          return S_OK;
        });
  }
  ~FakeApplication() override { points_.UnadviseAll(); }

  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override {
    return points_.EnumConnectionPoints(points);
  }
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
    return points_.FindConnectionPoint(riid, point);
  }
  // Fires on every point (both Word interfaces, or Excel's).
  void Fire(DISPID wordId, DISPID excelId, std::span<VARIANT> args) {
    // The same event has a different id per interface, such as 4 for Word's open and 0x61F for
    // Excel's, hence the two id parameters. Excel's point is passed over when it has no sink and
    // the first Word point has one.
    if (points_.SinkCount(kExcelEvents) > 0 || points_.SinkCount(kWordEvents) == 0) points_.Fire(kExcelEvents, excelId, args);
    points_.Fire(kWordEvents, wordId, args);
    points_.Fire(kWordEvents2, wordId, args);
  }

 private:
  void* FindInterface(REFIID riid) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) return static_cast<IDispatch*>(this);
    if (riid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
    return nullptr;
  }
  winsim::com::ConnectionPoints points_;
};

LRESULT DocumentWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    auto* state = reinterpret_cast<FakeModelState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Each coordinate is a signed 16-bit half of lParam: 0x000A012C gives x 300 and y 10, and the
    // cast to short keeps negative points negative.
    if (state != nullptr) state->clicks.push_back({static_cast<short>(lParam & 0xFFFF), static_cast<short>((lParam >> 16) & 0xFFFF)});
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class Model final : public ObjectModel {
 public:
  Model(ShellServices& shell, std::shared_ptr<FakeModelState> state)
      : shell_(shell), state_(std::move(state)), application_(Ptr<FakeApplication>::Adopt(new FakeApplication(shell))) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DocumentWindowProcedure;
    windowClass.lpszClassName = u"FakeDocumentWindow";
    RegisterClassExW(&windowClass);
  }
  ~Model() override {
    // The window holds a bare pointer to the state, so it goes before state_ gives up its share.
    if (window_ != nullptr) DestroyWindow(window_);
  }

  IDispatch* Application() override { return application_.Get(); }

  HRESULT Open(const std::filesystem::path& file) override {
    // The file is never read: its name alone becomes the document. Name and window are in place
    // before the event fires, so a handler finds both.
    const std::u16string name = winsim::Utf8ToUtf16(file.filename().string());
    state_->documents.push_back(name);
    ShowWindow();
    Ptr<IDispatch> document = Ptr<IDispatch>::Adopt(new Document(*this, name));
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_DISPATCH;
    arg.pdispVal = document.Get();
    ShellServices::EventScope scope(shell_);
    application_->Fire(4, 0x61F, std::span<VARIANT>(&arg, 1));
    return S_OK;
  }
  HRESULT New() override { return Open("Document1"); }
  HRESULT Activate(std::u16string_view) override { return E_NOTIMPL; }
  HRESULT Save() override { return E_NOTIMPL; }
  HRESULT SaveAs(const std::filesystem::path&) override { return E_NOTIMPL; }
  HRESULT Print() override { return E_NOTIMPL; }

  HRESULT Close(std::u16string_view name) override {
    // Copied first, because CloseAll passes a view into the documents list and a handler may
    // change that list during the event.
    std::u16string target(name);
    if (target.empty()) {
      if (state_->documents.empty()) return E_FAIL;
      target = state_->documents.back();
    }
    if (std::find(state_->documents.begin(), state_->documents.end(), target) == state_->documents.end()) return S_OK;
    Ptr<IDispatch> document = Ptr<IDispatch>::Adopt(new Document(*this, target));
    // A handler sets cancel through the pointer in args[1]; S_FALSE then tells the caller that the
    // close was refused.
    VARIANT_BOOL cancel = VARIANT_FALSE;
    std::array<VARIANT, 2> args{};
    VariantInit(&args[0]);
    args[0].vt = VT_DISPATCH;
    args[0].pdispVal = document.Get();
    VariantInit(&args[1]);
    args[1].vt = VT_BYREF | VT_BOOL;
    args[1].pboolVal = &cancel;
    {
      ShellServices::EventScope scope(shell_);
      application_->Fire(6, 0x622, args);
    }
    if (cancel != VARIANT_FALSE) return S_FALSE;
    // A close re-entered from the event has run already: nothing left to do.
    std::erase(state_->documents, target);
    return S_OK;
  }
  HRESULT CloseAll() override {
    ++state_->closeAllCalls;
    while (!state_->documents.empty()) {
      const std::size_t before = state_->documents.size();
      // S_FALSE with an unchanged count is a refusal and ends the loop, which could otherwise go
      // on forever. With a smaller count a handler closed the document itself and then cancelled:
      // 2 before, 1 after, so the loop goes on with the rest.
      if (Close(state_->documents.back()) == S_FALSE && state_->documents.size() == before) return S_FALSE;
    }
    return S_OK;
  }
  std::size_t DocumentCount() const override { return state_->documents.size(); }
  HWND DocumentWindow() const override { return window_; }
  std::optional<POINT> PagePoint(int, double x, double y) override {
    // The page number is ignored; x and y are taken as client pixels, cut to whole numbers, then
    // turned into screen coordinates.
    POINT point{static_cast<LONG>(x), static_cast<LONG>(y)};
    ClientToScreen(window_, &point);
    return point;
  }
  std::optional<POINT> CellPoint(std::u16string_view, double, double) override { return std::nullopt; }
  HRESULT View(std::string_view, std::string_view) override { return E_INVALIDARG; }
  HRESULT RenderPage(int, const std::filesystem::path&) override { return E_NOTIMPL; }
  HRESULT RenderSheet(std::u16string_view, std::u16string_view, const std::filesystem::path&) override { return E_NOTIMPL; }
  std::string Dump() const override { return R"({"documents":)" + std::to_string(state_->documents.size()) + "}"; }

 private:
  void ShowWindow() {
    // One window serves every document and stays until the model is destroyed, even when the last
    // document is closed.
    if (window_ != nullptr) return;
    const RECT area = shell_.DocumentArea();
    window_ = CreateWindowExW(0, u"FakeDocumentWindow", u"", WS_CHILD | WS_VISIBLE, area.left, area.top, area.right - area.left,
                              area.bottom - area.top, shell_.MainWindow(), nullptr, nullptr, nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state_.get()));
  }

  ShellServices& shell_;
  std::shared_ptr<FakeModelState> state_;
  Ptr<FakeApplication> application_;
  HWND window_ = nullptr;
};

Document::Document(Model& model, std::u16string name) : DispatchObject(u"Fake.Document"), name_(std::move(name)) {
  Table()
      .Get(u"Name", 1,
           [this](Arguments&, VARIANT& result) {
             SetResult(result, std::u16string_view(name_));
             return S_OK;
           })
      .Method(u"Close", 2, {Optional(u"SaveChanges")}, [this, &model](Arguments&, VARIANT&) {
        // S_FALSE counts as success in COM, so a cancelled close is turned into a failure code
        // that the caller will notice.
        return model.Close(name_) == S_FALSE ? static_cast<HRESULT>(0x800A1066) : S_OK;
      });
}

}  // namespace

std::unique_ptr<ObjectModel> MakeFakeModel(ShellServices& shell, std::shared_ptr<FakeModelState> state) {
  // Has to come before the move below, which empties state.
  state->shell = &shell;
  return std::make_unique<Model>(shell, std::move(state));
}

}  // namespace hosttest
