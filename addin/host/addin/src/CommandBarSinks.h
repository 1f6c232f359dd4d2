// The legacy toolbar's button sinks. Each button of the command bar gets a
// sink with the identifier of its row in the toolbar table; a Click reaches
// the command slot found by (sink identifier, event interface, DISPID), the
// add-in object's sink map, never by the identifier alone: identifier 1 is
// also the Excel application sink.
#pragma once

#include <cstdint>
#include <vector>

#include "ocidl.h"
#include "oleauto.h"
#include "winsim/com/object.h"

class CSealAddin;

class CommandBarSinks {
 public:
  explicit CommandBarSinks(CSealAddin& addin) : addin_(addin) {}
  ~CommandBarSinks() { DropAll(); }
  CommandBarSinks(const CommandBarSinks&) = delete;
  CommandBarSinks& operator=(const CommandBarSinks&) = delete;

  // Advises a sink with the identifier on the button's _CommandBarButtonEvents.
  HRESULT Advise(IDispatch* button, std::uint32_t sinkId);
  // Unadvises every sink; a sink the host still holds answers nothing more.
  void DropAll();
  std::size_t Count() const { return connections_.size(); }

  // One event as a sink received it: true when the sink map routed it.
  bool Route(std::uint32_t sinkId, REFIID iid, DISPID dispid, IDispatch* button, VARIANT_BOOL* cancelDefault);

 private:
  class ButtonSink;
  struct Connection {
    winsim::com::Ptr<IConnectionPoint> point;
    DWORD cookie = 0;
    winsim::com::Ptr<IDispatch> held;  // the sink outlives a button the host dropped
    ButtonSink* sink = nullptr;
  };

  CSealAddin& addin_;
  std::vector<Connection> connections_;
};
