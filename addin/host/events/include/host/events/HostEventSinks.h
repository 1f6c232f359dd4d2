// The add-in's sinks on the host application's events. Each sink has the
// identifier of the add-in object's sink map and one event interface, and an
// event is routed by (sink identifier, interface, DISPID): the hosts deliver
// every Word event to the sinks of both Word interfaces, and identifier 1 is
// both the Excel sink and the first toolbar button. Events a sink does not
// map are answered S_OK and ignored.
#pragma once

#include <cstdint>
#include <vector>

#include "host/events/AddinEventSlots.h"
#include "ocidl.h"
#include "winsim/com/object.h"

// Sink identifiers of the add-in object's sink map.
inline constexpr std::uint32_t kExcelEventsSinkId = 1;
inline constexpr std::uint32_t kWordEventsSinkId = 13;
inline constexpr std::uint32_t kWordEvents2SinkId = 14;

class CHostEventSinks {
 public:
  CHostEventSinks() = default;
  ~CHostEventSinks();
  CHostEventSinks(const CHostEventSinks&) = delete;
  CHostEventSinks& operator=(const CHostEventSinks&) = delete;

  // Advises the application object: sinks 13 and 14 on the two Word event
  // interfaces in Word-like hosts (host kinds 1 and 3), sink 1 on the Excel
  // events in spreadsheet hosts (2 and 4). The slots must outlive the
  // advice. S_OK when every sink was advised, else the first failure (the
  // others stay advised); an earlier advice is undone first.
  HRESULT Advise(IDispatch* application, std::int32_t hostKind, IAddinEventSlots* slots);
  // Undoes every advice; nothing when none is held.
  void Unadvise();
  bool IsAdvised() const { return !connections_.empty(); }

 private:
  struct Connection {
    winsim::com::Ptr<IConnectionPoint> point;
    DWORD cookie = 0;
  };
  std::vector<Connection> connections_;
};
