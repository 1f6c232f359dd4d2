#include "word/application.h"

#include <array>

#include "office/common/office_ids.h"
#include "package/office_log.h"
#include "word/objects.h"

namespace winsim::office::word {
namespace {

constexpr std::array<IID, 2> kEventInterfaces{Word::DIID_ApplicationEvents2, Word::DIID_ApplicationEvents3};

// Documents and Windows: counts over the session, one window per document.
template <class Interface, const IID& Iid>
class SessionCount final : public com::DispatchObject<Interface> {
 public:
  SessionCount(std::string prefix, std::weak_ptr<WordSession> session)
      : com::DispatchObject<Interface>(u"Word"), prefix_(std::move(prefix)), session_(std::move(session)) {
    dispatch::Long(this->Table(), u"Count", 1, [this](long* n) { return get_Count(n); });
  }
  HRESULT STDMETHODCALLTYPE get_Count(long* count) override {
    return Member(prefix_ + ".Count", {}, [&] {
      if (count == nullptr) return E_POINTER;
      std::shared_ptr<WordSession> session = session_.lock();
      *count = session ? static_cast<long>(session->documents.size()) : 0;
      return S_OK;
    });
  }

 private:
  void* FindInterface(REFIID riid) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == Iid) return static_cast<Interface*>(this);
    return nullptr;
  }
  std::string prefix_;
  std::weak_ptr<WordSession> session_;
};

std::string Text(const VARIANT* v) { return v == nullptr ? "missing" : ArgumentText(*v); }

}  // namespace

ApplicationObject::ApplicationObject(std::weak_ptr<WordSession> session)
    : com::DispatchObject<Word::_Application, IConnectionPointContainer>(u"Word.Application"),
      session_(std::move(session)),
      events_(static_cast<Word::_Application*>(this), static_cast<IConnectionPointContainer*>(this), u"Word.Application") {
  for (const IID& iid : kEventInterfaces) events_.AddPoint(iid);
  auto& t = Table();
  dispatch::Text(t, u"Version", 1, [this](BSTR* v) { return get_Version(v); });
  dispatch::Object<Word::Documents>(t, u"Documents", 2, [this](Word::Documents** r) { return get_Documents(r); });
  dispatch::Object<Word::_Document>(t, u"ActiveDocument", 3, [this](Word::_Document** r) { return get_ActiveDocument(r); });
  dispatch::Object<Word::Window>(t, u"ActiveWindow", 4, [this](Word::Window** r) { return get_ActiveWindow(r); });
  dispatch::Object<Word::Selection>(t, u"Selection", 5, [this](Word::Selection** r) { return get_Selection(r); });
  dispatch::Object<Word::Windows>(t, u"Windows", 6, [this](Word::Windows** r) { return get_Windows(r); });
  dispatch::Bool(t, u"ScreenUpdating", 7, [this](VARIANT_BOOL* v) { return get_ScreenUpdating(v); });
  dispatch::PutBool(t, u"ScreenUpdating", 7, [this](VARIANT_BOOL v) { return put_ScreenUpdating(v); });
  t.Method(u"PointsToPixels", 8, {com::In(u"Points", VT_R4), com::Optional(u"fVertical")},
           [this](com::Arguments& a, VARIANT& result) {
             float pixels = 0;
             const HRESULT hr = PointsToPixels(a[0].fltVal, &a[1], &pixels);
             if (SUCCEEDED(hr)) {
               result.vt = VT_R4;
               result.fltVal = pixels;
             }
             return hr;
           });
  t.Method(u"PixelsToPoints", 9, {com::In(u"Pixels", VT_R4), com::Optional(u"fVertical")},
           [this](com::Arguments& a, VARIANT& result) {
             float points = 0;
             const HRESULT hr = PixelsToPoints(a[0].fltVal, &a[1], &points);
             if (SUCCEEDED(hr)) {
               result.vt = VT_R4;
               result.fltVal = points;
             }
             return hr;
           });
  t.Get(u"CommandBars", 10, [this](com::Arguments&, VARIANT& result) {
    _CommandBars* bars = nullptr;
    const HRESULT hr = get_CommandBars(&bars);
    if (SUCCEEDED(hr) && bars != nullptr) {
      IDispatch* face = nullptr;
      if (SUCCEEDED(reinterpret_cast<IUnknown*>(bars)->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&face)))) {
        com::SetResult(result, face);
        face->Release();
      }
    }
    if (bars != nullptr) reinterpret_cast<IUnknown*>(bars)->Release();
    return hr;
  });
  t.Method(u"Quit", 11, {com::Optional(u"SaveChanges"), com::Optional(u"OriginalFormat"), com::Optional(u"RouteDocument")},
           [this](com::Arguments& a, VARIANT&) { return Quit(&a[0], &a[1], &a[2]); });
}

ApplicationObject::~ApplicationObject() { events_.UnadviseAll(); }

void* ApplicationObject::FindInterface(REFIID riid) {
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == Word::IID__Application)
    return static_cast<Word::_Application*>(this);
  if (riid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
  return nullptr;
}

std::shared_ptr<WordSession> ApplicationObject::Session() const {
  std::shared_ptr<WordSession> session = session_.lock();
  if (!session) Raise(kDisconnected, u"The application has quit.");
  return session;
}

HRESULT ApplicationObject::Call(std::string_view member, std::initializer_list<std::string> arguments,
                                const std::function<HRESULT()>& body) {
  return Member("Word.Application." + std::string(member), arguments, body);
}

HRESULT ApplicationObject::get_Version(BSTR* version) {
  return Call("Version", {}, [&] { return word::PutText(version, Session()->shell.Version()); });
}

HRESULT ApplicationObject::get_Documents(Word::Documents** result) {
  return Call("Documents", {}, [&] {
    return GiveOut(result, new SessionCount<Word::Documents, Word::IID_Documents>("Word.Documents", session_));
  });
}

HRESULT ApplicationObject::get_ActiveDocument(Word::_Document** result) {
  return Call("ActiveDocument", {}, [&] {
    DocState& doc = Session()->ActiveDocument();
    doc.object->AddRef();
    return GiveOut(result, doc.object.Get());
  });
}

HRESULT ApplicationObject::get_ActiveWindow(Word::Window** result) {
  return Call("ActiveWindow", {}, [&] {
    auto session = Session();
    session->ActiveDocument();
    return GiveOut(result, NewWindow(session->active));
  });
}

HRESULT ApplicationObject::get_Selection(Word::Selection** result) {
  return Call("Selection", {}, [&] {
    auto session = Session();
    session->ActiveDocument();
    return GiveOut(result, NewSelection(session->active));
  });
}

HRESULT ApplicationObject::get_Windows(Word::Windows** result) {
  return Call("Windows", {}, [&] {
    return GiveOut(result, new SessionCount<Word::Windows, Word::IID_Windows>("Word.Windows", session_));
  });
}

HRESULT ApplicationObject::get_ScreenUpdating(VARIANT_BOOL* value) {
  return Call("ScreenUpdating", {}, [&] {
    if (value == nullptr) return E_POINTER;
    *value = Session()->screenUpdating ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  });
}

HRESULT ApplicationObject::put_ScreenUpdating(VARIANT_BOOL value) {
  return Call("ScreenUpdating=", {value != VARIANT_FALSE ? "true" : "false"}, [&] {
    auto session = Session();
    session->screenUpdating = value != VARIANT_FALSE;
    if (session->screenUpdating && session->active) session->active->Repaint();
    return S_OK;
  });
}

double ApplicationObject::PixelsPerPoint(const VARIANT* fVertical) const {
  auto session = Session();
  const bool vertical = OptionalLong(fVertical).value_or(0) != 0;
  const long zoom = session->active ? session->active->view.zoom : 100;
  return session->Dpi(vertical) / 72.0 * zoom / 100.0;
}

HRESULT ApplicationObject::PointsToPixels(float points, VARIANT* fVertical, float* pixels) {
  return Call("PointsToPixels", {ArgumentText(double{points}), Text(fVertical)}, [&] {
    if (pixels == nullptr) return E_POINTER;
    *pixels = static_cast<float>(points * PixelsPerPoint(fVertical));
    return S_OK;
  });
}

HRESULT ApplicationObject::PixelsToPoints(float pixels, VARIANT* fVertical, float* points) {
  return Call("PixelsToPoints", {ArgumentText(double{pixels}), Text(fVertical)}, [&] {
    if (points == nullptr) return E_POINTER;
    *points = static_cast<float>(pixels / PixelsPerPoint(fVertical));
    return S_OK;
  });
}

HRESULT ApplicationObject::get_CommandBars(_CommandBars** result) {
  return Call("CommandBars", {}, [&] {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    com::Ptr<IDispatch> bars;
    const HRESULT hr = Session()->shell.GetCommandBars(bars.Out());
    if (FAILED(hr)) return hr;
    if (!bars) return E_FAIL;
    return bars->QueryInterface(IID__CommandBars, reinterpret_cast<void**>(result));
  });
}

HRESULT ApplicationObject::Quit(VARIANT* saveChanges, VARIANT* originalFormat, VARIANT* routeDocument) {
  return Call("Quit", {Text(saveChanges), Text(originalFormat), Text(routeDocument)}, [&] {
    auto session = Session();
    session->quitSaveChanges = OptionalLong(saveChanges);
    session->shell.Quit();
    return S_OK;
  });
}

HRESULT ApplicationObject::EnumConnectionPoints(IEnumConnectionPoints** points) {
  return events_.EnumConnectionPoints(points);
}

HRESULT ApplicationObject::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
  return events_.FindConnectionPoint(riid, point);
}

void ApplicationObject::Fire(DISPID id, std::span<VARIANT> args) { events_.Fire(kEventInterfaces, id, args); }

void ApplicationObject::Disconnect() { events_.UnadviseAll(); }

}  // namespace winsim::office::word
