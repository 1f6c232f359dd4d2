/*
 * Implements COM event sources. An object registers its event interfaces with AddPoint, clients
 * attach sinks through Advise, and Fire calls Invoke on each sink that is still attached. A point
 * has no reference count of its own but forwards to the owner, so a client holding a point keeps
 * the whole object alive. Firing works on a snapshot of referenced sinks, because a sink may
 * advise, unadvise or release the owner in the middle of an event.
 */
#include "winsim/com/connection_points.h"

#include <algorithm>

#include "guid_text.h"
#include "log.h"
#include "winsim/com/object.h"
#include "winsim/machine.h"

namespace winsim::com {

using detail::Log;

// One event interface of the owner with the sinks advised on it. It is owned by the
// ConnectionPoints object and lives exactly as long as that keeps it, whatever AddRef and Release
// are called on it.
class ConnectionPoints::Point final : public IConnectionPoint {
 public:
  struct Sink {
    DWORD cookie;
    // Holds the reference that QueryInterface returned in Advise; Unadvise or UnadviseAll releases
    // it.
    IDispatch* sink;
    // Taken from the owner and not from the point, so sinks of different points can be put in one
    // sequence.
    unsigned long long order;
  };

  Point(ConnectionPoints& owner, const IID& iid) : owner_(owner), iid_(iid) {}
  ~Point() { UnadviseAll(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
      *object = static_cast<IConnectionPoint*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_.owner_->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_.owner_->Release(); }

  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override {
    if (iid == nullptr) return E_POINTER;
    *iid = iid_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** container) override {
    if (container == nullptr) return E_POINTER;
    // The container is returned with a reference that the caller must release.
    owner_.container_->AddRef();
    *container = owner_.container_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override {
    if (sink == nullptr || cookie == nullptr) return E_POINTER;
    *cookie = 0;
    void* face = nullptr;
    // An event interface is a dispinterface: what the sink answers for it
    // is an IDispatch.
    if (FAILED(sink->QueryInterface(iid_, &face)) && FAILED(sink->QueryInterface(IID_IDispatch, &face))) {
      Log().warn("{}: a sink offers neither {} nor IDispatch", Utf16ToUtf8(owner_.ownerName_),
                 Utf16ToUtf8(detail::GuidText(iid_)));
      return CONNECT_E_CANNOTCONNECT;
    }
    *cookie = nextCookie_++;
    // The reference in face moves into the list, so there is no AddRef here. The cookie is unique
    // within this point only; two points can both hand out 1.
    sinks_.push_back({*cookie, static_cast<IDispatch*>(face), owner_.NextAdvise()});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override {
    const auto found = std::find_if(sinks_.begin(), sinks_.end(), [&](const Sink& s) { return s.cookie == cookie; });
    if (found == sinks_.end()) return CONNECT_E_NOCONNECTION;
    IDispatch* sink = found->sink;
    // Erased before Release, because Release may run sink code that comes back into this point and
    // changes sinks_. The pointer was copied out first since erase invalidates found.
    sinks_.erase(found);
    sink->Release();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) override {
    if (connections != nullptr) *connections = nullptr;
    Log().warn("IConnectionPoint::EnumConnections is not modelled");
    return E_NOTIMPL;
  }

  const IID& Iid() const { return iid_; }
  std::size_t Count() const { return sinks_.size(); }
  const std::vector<Sink>& Sinks() const { return sinks_; }

  // Fires to this point's sinks alone, in the order they were advised.
  int Fire(DISPID id, std::span<VARIANT> args) {
    std::vector<std::pair<Point*, Sink>> snapshot;
    for (const Sink& s : sinks_) snapshot.emplace_back(this, s);
    return FireSnapshot(std::move(snapshot), id, args);
  }

  // Sinks of one or more points, each called if still advised on its point
  // when its turn comes.
  static int FireSnapshot(std::vector<std::pair<Point*, Sink>> snapshot, DISPID id, std::span<VARIANT> args) {
    // All sinks are referenced before the first call, so one that an earlier sink unadvises is
    // still a valid object when the loop reaches it.
    for (const auto& [point, s] : snapshot) s.sink->AddRef();
    // DISPPARAMS lists arguments last to first: (a, b, c) is passed as c, b, a. The copies are
    // shallow, so the caller still owns the contents.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    int called = 0;
    for (const auto& [point, s] : snapshot) {
      const DWORD cookie = s.cookie;
      // Looks the cookie up in the live list, not in the snapshot. A sink removed by an earlier
      // handler is skipped, and one added during the event is not in the snapshot and waits for
      // the next.
      const bool stillAdvised = std::any_of(point->sinks_.begin(), point->sinks_.end(),
                                            [cookie](const Sink& live) { return live.cookie == cookie; });
      if (stillAdvised) {
        DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        EXCEPINFO excepInfo{};
        const HRESULT hr = s.sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, &excepInfo, nullptr);
        // The sink allocates these strings and the caller of Invoke frees them; those left null
        // are ignored.
        SysFreeString(excepInfo.bstrSource);
        SysFreeString(excepInfo.bstrDescription);
        SysFreeString(excepInfo.bstrHelpFile);
        // Counts sinks that were reached, including those that return a failure, which does not
        // stop the loop.
        ++called;
        if (FAILED(hr))
          Log().warn("{}: sink {} failed event {} with {:#010x}", Utf16ToUtf8(point->owner_.ownerName_), s.cookie, id,
                     static_cast<unsigned>(hr));
      }
      // Balances the AddRef above, also for a sink that was skipped.
      s.sink->Release();
    }
    return called;
  }

  void UnadviseAll() {
    std::vector<Sink> released;
    // The list is emptied before any Release, so a sink that calls Unadvise from its own teardown
    // finds nothing and is not released twice.
    released.swap(sinks_);
    for (const Sink& s : released) s.sink->Release();
  }

 private:
  ConnectionPoints& owner_;
  IID iid_;
  // Starts at 1 because Advise stores 0 when it fails to connect.
  DWORD nextCookie_ = 1;
  std::vector<Sink> sinks_;
};

namespace {

// Walks a fixed list of points taken when the enumerator was made; points added later do not show
// up.
class PointEnumerator final : public Object<IEnumConnectionPoints> {
 public:
  PointEnumerator(IUnknown* owner, std::vector<IConnectionPoint*> points, std::size_t at)
      : owner_(owner), points_(std::move(points)), at_(at) {
    owner_->AddRef();  // the points live in the owner
  }
  ~PointEnumerator() override { owner_->Release(); }

  HRESULT STDMETHODCALLTYPE Next(ULONG count, IConnectionPoint** points, ULONG* fetched) override {
    if (points == nullptr) return E_POINTER;
    ULONG given = 0;
    // Hands out as many points as remain, each with a reference for the caller. With two left and
    // a count of 3 it gives two and returns S_FALSE.
    for (; given < count && at_ < points_.size(); ++given, ++at_) {
      points_[at_]->AddRef();
      points[given] = points_[at_];
    }
    if (fetched != nullptr) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    at_ = std::min(points_.size(), at_ + count);
    return at_ < points_.size() ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    at_ = 0;
    return S_OK;
  }
  // The copy starts at the current position, moves on independently and holds its own reference to
  // the owner.
  HRESULT STDMETHODCALLTYPE Clone(IEnumConnectionPoints** copy) override {
    if (copy == nullptr) return E_POINTER;
    *copy = new PointEnumerator(owner_, points_, at_);
    return S_OK;
  }

 private:
  void* FindInterface(REFIID riid) override {
    return (riid == IID_IUnknown || riid == IID_IEnumConnectionPoints) ? static_cast<IEnumConnectionPoints*>(this) : nullptr;
  }
  IUnknown* owner_;
  std::vector<IConnectionPoint*> points_;
  std::size_t at_;
};

}  // namespace

ConnectionPoints::ConnectionPoints(IUnknown* owner, IConnectionPointContainer* container, std::u16string ownerName)
    : owner_(owner), container_(container), ownerName_(std::move(ownerName)) {}

// Defaulted here, where Point is complete, so that the points can be deleted; their destructors
// release the remaining sinks.
ConnectionPoints::~ConnectionPoints() = default;

void ConnectionPoints::AddPoint(REFIID iid) {
  // Adding an interface a second time does nothing, so its existing sinks stay.
  if (Find(iid) == nullptr) points_.push_back(std::make_unique<Point>(*this, iid));
}

ConnectionPoints::Point* ConnectionPoints::Find(REFIID iid) const {
  for (const auto& point : points_)
    if (point->Iid() == iid) return point.get();
  return nullptr;
}

HRESULT ConnectionPoints::EnumConnectionPoints(IEnumConnectionPoints** points) {
  if (points == nullptr) return E_POINTER;
  std::vector<IConnectionPoint*> list;
  for (const auto& point : points_) list.push_back(point.get());
  *points = new PointEnumerator(owner_, std::move(list), 0);
  return S_OK;
}

HRESULT ConnectionPoints::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
  if (point == nullptr) return E_POINTER;
  *point = Find(riid);
  if (*point == nullptr) return CONNECT_E_NOCONNECTION;
  (*point)->AddRef();
  return S_OK;
}

// Returns the number of sinks called, which is 0 for an interface that was not registered.
int ConnectionPoints::Fire(REFIID iid, DISPID id, std::span<VARIANT> args) {
  Point* point = Find(iid);
  if (point == nullptr) {
    Log().warn("{}: no connection point {}", Utf16ToUtf8(ownerName_), Utf16ToUtf8(detail::GuidText(iid)));
    return 0;
  }
  // The owner stays alive while its sinks run, whatever they release.
  owner_->AddRef();
  const int called = point->Fire(id, args);
  owner_->Release();
  return called;
}

// Fires one event across several interfaces as a single sequence. An unknown interface is logged
// and skipped, and the others still fire.
int ConnectionPoints::Fire(std::span<const IID> iids, DISPID id, std::span<VARIANT> args) {
  std::vector<std::pair<Point*, Point::Sink>> snapshot;
  for (const IID& iid : iids) {
    Point* point = Find(iid);
    if (point == nullptr) {
      Log().warn("{}: no connection point {}", Utf16ToUtf8(ownerName_), Utf16ToUtf8(detail::GuidText(iid)));
      continue;
    }
    for (const Point::Sink& s : point->Sinks()) snapshot.emplace_back(point, s);
  }
  // The snapshot is grouped by interface until here. With orders 1 and 3 on the first interface
  // and 2 on the second, sorting turns 1, 3, 2 into 1, 2, 3.
  std::stable_sort(snapshot.begin(), snapshot.end(),
                   [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
  // The snapshot holds plain Point pointers, which stay valid only while the owner does.
  owner_->AddRef();
  const int called = Point::FireSnapshot(std::move(snapshot), id, args);
  owner_->Release();
  return called;
}

std::size_t ConnectionPoints::SinkCount(REFIID iid) const {
  const Point* point = Find(iid);
  return point == nullptr ? 0 : point->Count();
}

void ConnectionPoints::UnadviseAll() {
  for (const auto& point : points_) point->UnadviseAll();
}

}  // namespace winsim::com
