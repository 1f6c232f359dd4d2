// The add-in's sinks on the host application's events, and their routing.
#include "host/events/HostEventSinks.h"

#include <iterator>

#include "foundation/logging/Log.h"
#include "host/adapter/HostIdentity.h"
#include "seal/refresh/HostCallGuard.h"
#include "office/excel/excel.h"
#include "office/word/word.h"

namespace {

using winsim::com::Ptr;

// The events' arguments, left to right, as the host passed them.
class EventArguments {
 public:
  // Keeps only the pointer, so an instance must not outlive the Invoke call whose parameters it
  // reads.
  explicit EventArguments(const DISPPARAMS* params) : params_(params) {}

  // Accepts an object passed by value or by reference. The pointer is borrowed from the host's
  // arguments; a handler that needs it after the event must take its own reference.
  IDispatch* Object(UINT index) const {
    const VARIANT* v = At(index);
    if (v == nullptr) return nullptr;
    if (v->vt == VT_DISPATCH) return v->pdispVal;
    if (v->vt == (VT_BYREF | VT_DISPATCH) && v->ppdispVal != nullptr) return *v->ppdispVal;
    return nullptr;
  }
  // A VARIANT_BOOL out place; null when the host passed none.
  VARIANT_BOOL* OutFlag(UINT index) const {
    const VARIANT* v = At(index);
    // The type must match exactly: a flag passed by value has no place to write to and gives null,
    // so handlers have to test the pointer before setting it.
    return v != nullptr && v->vt == (VT_BYREF | VT_BOOL) ? v->pboolVal : nullptr;
  }
  // A VARIANT_BOOL passed by value (or by reference); false when absent.
  VARIANT_BOOL Flag(UINT index) const {
    const VARIANT* v = At(index);
    if (v != nullptr && v->vt == VT_BOOL) return v->boolVal;
    if (VARIANT_BOOL* out = OutFlag(index)) return *out;
    return VARIANT_FALSE;
  }

 private:
  // DISPPARAMS stores arguments last to first, so the index is turned round: with cArgs 3, index 0
  // reads rgvarg[2] and index 2 reads rgvarg[0]. The range test comes first because the unsigned
  // subtraction would wrap for an index of cArgs or more.
  const VARIANT* At(UINT index) const {
    if (params_ == nullptr || params_->rgvarg == nullptr || index >= params_->cArgs) return nullptr;
    return &params_->rgvarg[params_->cArgs - 1 - index];
  }
  const DISPPARAMS* params_;
};

using EventCall = void (*)(IAddinEventSlots& slots, const EventArguments& args);

// The first three fields together are the key of a route. The name labels the guarded step that
// runs it, and the call unpacks the arguments into the matching slot.
struct Route {
  std::uint32_t sinkId;
  IID events;
  DISPID dispid;
  const char* name;
  EventCall call;
};

// The add-in object's sink map: a host event reaches a handler only through
// the sink and the interface listed with it.
const Route kRoutes[] = {
    {kWordEventsSinkId, Word::DIID_ApplicationEvents2, 9, "NewDocument",
     [](IAddinEventSlots& s, const EventArguments& a) { s.OnNewDocument(a.Object(0)); }},
    {kWordEventsSinkId, Word::DIID_ApplicationEvents2, 8, "DocumentBeforeSave",
     [](IAddinEventSlots& s, const EventArguments& a) {
       // Both flags go on as pointers here, while the workbook's save event below takes its first
       // flag by value.
       s.OnDocumentBeforeSave(a.Object(0), a.OutFlag(1), a.OutFlag(2));
     }},
    {kWordEventsSinkId, Word::DIID_ApplicationEvents2, 6, "DocumentBeforeClose",
     [](IAddinEventSlots& s, const EventArguments& a) { s.OnDocumentBeforeClose(a.Object(0), a.OutFlag(1)); }},
    {kWordEventsSinkId, Word::DIID_ApplicationEvents2, 7, "DocumentBeforePrint",
     [](IAddinEventSlots& s, const EventArguments& a) { s.OnDocumentBeforePrint(a.Object(0), a.OutFlag(1)); }},
    {kWordEvents2SinkId, Word::DIID_ApplicationEvents3, 4, "DocumentOpen",
     [](IAddinEventSlots& s, const EventArguments& a) { s.OnDocumentOpen(a.Object(0)); }},
    {kExcelEventsSinkId, Excel::DIID_AppEvents, 0x61D, "NewWorkbook",
     [](IAddinEventSlots& s, const EventArguments& a) { s.OnNewWorkbook(a.Object(0)); }},
    {kExcelEventsSinkId, Excel::DIID_AppEvents, 0x61F, "WorkbookOpen",
     [](IAddinEventSlots& s, const EventArguments& a) { s.OnWorkbookOpen(a.Object(0)); }},
    {kExcelEventsSinkId, Excel::DIID_AppEvents, 0x623, "WorkbookBeforeSave",
     [](IAddinEventSlots& s, const EventArguments& a) {
       s.OnWorkbookBeforeSave(a.Object(0), a.Flag(1), a.OutFlag(2));
     }},
    {kExcelEventsSinkId, Excel::DIID_AppEvents, 0x622, "WorkbookBeforeClose",
     [](IAddinEventSlots& s, const EventArguments& a) { s.OnWorkbookBeforeClose(a.Object(0), a.OutFlag(1)); }},
    {kExcelEventsSinkId, Excel::DIID_AppEvents, 0x624, "WorkbookBeforePrint",
     [](IAddinEventSlots& s, const EventArguments& a) { s.OnWorkbookBeforePrint(a.Object(0), a.OutFlag(1)); }},
};

// All three parts must match, since a DISPID has meaning only within its interface: 4 is routed as
// DocumentOpen on ApplicationEvents3, but the same number arriving on ApplicationEvents2 finds
// nothing and gives null.
const Route* FindRoute(std::uint32_t sinkId, const IID& events, DISPID dispid) {
  for (const Route& route : kRoutes) {
    if (route.sinkId == sinkId && route.events == events && route.dispid == dispid) return &route;
  }
  return nullptr;
}

// One sink: a sink identifier and the event interface it is advised on.
class CHostEventSink final : public winsim::com::Object<IDispatch> {
 public:
  // The slots are borrowed, not owned, so they must stay alive for as long as the host can still
  // call this sink.
  CHostEventSink(std::uint32_t sinkId, const IID& events, IAddinEventSlots* slots)
      : sinkId_(sinkId), events_(events), slots_(slots) {}

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
    // No names are offered: each requested id is set to DISPID_UNKNOWN, and events arrive by
    // number through Invoke alone.
    for (UINT i = 0; ids != nullptr && i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  // The host's call: nothing is thrown back at it, and an event this sink
  // does not map is answered S_OK and ignored.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    const Route* route = FindRoute(sinkId_, events_, dispid);
    if (route == nullptr || slots_ == nullptr) return S_OK;
    // The handler runs inside the guard and its outcome does not change the S_OK below; a handler
    // speaks to the host only through the out flags in the arguments.
    RunGuardedStep(route->name, [&] { route->call(*slots_, EventArguments(params)); });
    return S_OK;
  }

 private:
  void* FindInterface(REFIID riid) override {
    // A connection point may ask the sink for the event interface itself rather than IDispatch. A
    // dispinterface is called through IDispatch, so the same pointer serves for all three.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == events_) return static_cast<IDispatch*>(this);
    return nullptr;
  }

  std::uint32_t sinkId_;
  IID events_;
  IAddinEventSlots* slots_;
};

struct SinkOnInterface {
  std::uint32_t sinkId;
  IID events;
};

}  // namespace

// Ends the connections first, so that the host does not go on calling sinks whose slots may soon
// be gone.
CHostEventSinks::~CHostEventSinks() { Unadvise(); }

// Existing connections are dropped before anything is checked, so a repeated call does not deliver
// an event twice, and a call refused for its arguments still leaves nothing connected. The slots
// must outlive the connections made here.
HRESULT CHostEventSinks::Advise(IDispatch* application, std::int32_t hostKind, IAddinEventSlots* slots) {
  Unadvise();
  if (application == nullptr || slots == nullptr) return E_POINTER;
  static const SinkOnInterface kWordSinks[] = {{kWordEventsSinkId, Word::DIID_ApplicationEvents2},
                                               {kWordEvents2SinkId, Word::DIID_ApplicationEvents3}};
  static const SinkOnInterface kExcelSinks[] = {{kExcelEventsSinkId, Excel::DIID_AppEvents}};
  // kHostWPS shares the two Word sinks and kHostET the single Excel one; any other kind is refused
  // with E_INVALIDARG.
  const bool wordLike = hostKind == kHostWord || hostKind == kHostWPS;
  const bool spreadsheet = hostKind == kHostExcel || hostKind == kHostET;
  if (!wordLike && !spreadsheet) return E_INVALIDARG;
  const SinkOnInterface* begin = wordLike ? std::begin(kWordSinks) : std::begin(kExcelSinks);
  const SinkOnInterface* end = wordLike ? std::end(kWordSinks) : std::end(kExcelSinks);

  Ptr<IConnectionPointContainer> container;
  HRESULT result = application->QueryInterface(IID_IConnectionPointContainer, container.OutVoid());
  if (FAILED(result)) {
    WL_LOG(Error, "the host application offers no events (0x%08X)", static_cast<unsigned>(result));
    return result;
  }
  for (const SinkOnInterface* wanted = begin; wanted != end; ++wanted) {
    Ptr<IConnectionPoint> point;
    HRESULT hr = container->FindConnectionPoint(wanted->events, point.Out());
    DWORD cookie = 0;
    if (SUCCEEDED(hr)) {
      // The local pointer lets go at the end of this block. After a successful Advise the sink
      // lives on through the connection point's own reference, and after a failed one nothing here
      // keeps it.
      const Ptr<IDispatch> sink = Ptr<IDispatch>::Adopt(new CHostEventSink(wanted->sinkId, wanted->events, slots));
      hr = point->Advise(sink.Get(), &cookie);
    }
    if (FAILED(hr)) {
      WL_LOG(Error, "advising sink %u failed (0x%08X)", wanted->sinkId, static_cast<unsigned>(hr));
      // Keeps the first failure but goes on to the next interface. If ApplicationEvents2 fails and
      // ApplicationEvents3 succeeds, the caller gets the first error while DocumentOpen is still
      // delivered, so a failed result does not mean that nothing is connected.
      if (SUCCEEDED(result)) result = hr;
      continue;
    }
    // The cookie is valid only with the connection point that issued it, so the two are stored
    // together for Unadvise.
    connections_.push_back({point, cookie});
  }
  return result;
}

// Can be called at any time, as an empty list makes it do nothing. A failure is logged and the
// loop goes on; the list is cleared either way, so a failed connection is not tried again.
void CHostEventSinks::Unadvise() {
  for (Connection& connection : connections_) {
    const HRESULT hr = connection.point->Unadvise(connection.cookie);
    if (FAILED(hr)) WL_LOG(Warning, "unadvising cookie %u failed (0x%08X)", connection.cookie, static_cast<unsigned>(hr));
  }
  connections_.clear();
}
