// The one connection-point helper: the container side and its points, for
// host application objects, every command-bar button and the add-in's own
// (never firing) event point.
// - FindConnectionPoint of an unknown IID: CONNECT_E_NOCONNECTION;
//   EnumConnectionPoints lists the points in the order they were added.
// - Advise asks the sink for the point's IID, then IDispatch, else
//   CONNECT_E_CANNOTCONNECT. Cookies start at 1 per point, never reused.
//   Unadvise of an unknown cookie: CONNECT_E_NOCONNECTION.
// - Fire walks a snapshot in advise order, so a sink may unadvise (itself
//   or another) meanwhile; a sink unadvised before its turn is not called.
//   A failing sink is logged and skipped.
// The points live inside the owning object: their AddRef and Release are the
// owner's, as an embedded point's are.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ocidl.h"
#include "oleauto.h"

namespace winsim::com {

class ConnectionPoints {
 public:
  // owner: the object's IUnknown; container: its IConnectionPointContainer
  // face. Neither is AddRef'd: the helper lives inside the owner.
  ConnectionPoints(IUnknown* owner, IConnectionPointContainer* container, std::u16string ownerName);
  ~ConnectionPoints();
  ConnectionPoints(const ConnectionPoints&) = delete;
  ConnectionPoints& operator=(const ConnectionPoints&) = delete;

  void AddPoint(REFIID iid);

  // The container's two methods; the owner forwards to them.
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** points);
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point);

  // Calls every sink advised on the point with DISPATCH_METHOD, IID_NULL,
  // lcid 0; args in their natural order (left to right). A VT_BYREF
  // argument is shared by all sinks, so a cancel flag passes from sink to
  // sink. Answers how many sinks were called.
  int Fire(REFIID iid, DISPID id, std::span<VARIANT> args);
  // The same event on several points as one delivery: every sink of any of
  // them once, in the order they were advised across the points (an
  // application offering two versions of one event interface).
  int Fire(std::span<const IID> iids, DISPID id, std::span<VARIANT> args);
  std::size_t SinkCount(REFIID iid) const;
  // Releases every sink (the owner's final release, or a host shutting down).
  void UnadviseAll();

  class Point;

 private:
  Point* Find(REFIID iid) const;
  unsigned long long NextAdvise() { return ++advised_; }

  IUnknown* owner_;
  IConnectionPointContainer* container_;
  std::u16string ownerName_;
  std::vector<std::unique_ptr<Point>> points_;
  unsigned long long advised_ = 0;  // advise order across the points
};

}  // namespace winsim::com
