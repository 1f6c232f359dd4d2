// The command-bar button sinks and the part of the sink map they serve.
#include "CommandBarSinks.h"

#include <array>

#include "AddinGuard.h"
#include "foundation/logging/Log.h"
#include "host/addin/SealAddin.h"
#include "office/common/office.h"
#include "winsim/com/dispatch_table.h"

WL_LOG_SOURCE("CSealAddin")

namespace {

using Slot = void (CSealAddin::*)(IDispatch*, VARIANT_BOOL*);

// One row of the sink map. The first three fields together form the key that Route compares; slot
// is the member function run on a match.
struct SinkRoute {
  std::uint32_t sinkId;
  const IID* iid;
  DISPID dispid;
  Slot slot;
};

// The toolbar's rows of the add-in object's sink map.
const std::array<SinkRoute, 7> kButtonRoutes{{
    {1, &DIID__CommandBarButtonEvents, kDispidCommandBarButtonClick, &CSealAddin::OnEleSeal},
    {2, &DIID__CommandBarButtonEvents, kDispidCommandBarButtonClick, &CSealAddin::OnBatchVerify},
    {3, &DIID__CommandBarButtonEvents, kDispidCommandBarButtonClick, &CSealAddin::OnParamSetting},
    {4, &DIID__CommandBarButtonEvents, kDispidCommandBarButtonClick, &CSealAddin::OnAbout},
    {5, &DIID__CommandBarButtonEvents, kDispidCommandBarButtonClick, &CSealAddin::OnQRCodeSeal},
    {6, &DIID__CommandBarButtonEvents, kDispidCommandBarButtonClick, &CSealAddin::OnPagingSeal},
    {7, &DIID__CommandBarButtonEvents, kDispidCommandBarButtonClick, &CSealAddin::OnMyAccount},
}};

}  // namespace

// Receives one button's Click and passes it to its owner together with the identifier given at
// construction, which is how a shared handler tells the seven buttons apart. The owner pointer is
// not a reference on the owner, so it must be cleared by Detach before the owner goes away.
class CommandBarSinks::ButtonSink final : public winsim::com::DispatchObject<IDispatch> {
 public:
  ButtonSink(CommandBarSinks* owner, std::uint32_t sinkId)
      : DispatchObject(u"PAVO18.SealAddin.ButtonSink"), owner_(owner), sinkId_(sinkId) {
    Table().Method(u"Click", kDispidCommandBarButtonClick,
                   {winsim::com::In(u"Ctrl", VT_DISPATCH), winsim::com::In(u"CancelDefault", VT_BYREF | VT_BOOL)},
                   [this](winsim::com::Arguments& args, VARIANT&) {
                     // Click answers S_OK even when the command throws, so a failed command never
                     // shows up as a failed event call.
                     return GuardEntry("CommandBarButton.Click", S_OK, [&] {
                       // Null once Detach has run; a late Click then does nothing.
                       if (owner_ != nullptr)
                         owner_->Route(sinkId_, DIID__CommandBarButtonEvents, kDispidCommandBarButtonClick,
                                       args.Dispatch(0), args[1].pboolVal);
                       return S_OK;
                     });
                   });
  }
  void Detach() { owner_ = nullptr; }

 private:
  // A connection point asks its sink for the event interface itself. That is a dispinterface,
  // called only through Invoke, so the plain IDispatch pointer serves for it as well.
  void* FindInterface(REFIID riid) override {
    return riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID__CommandBarButtonEvents
               ? static_cast<IDispatch*>(this)
               : nullptr;
  }

  CommandBarSinks* owner_;
  std::uint32_t sinkId_;
};

// Finds the button's event source, connects a new sink and records the connection. The record is
// added only after Advise succeeded, so DropAll meets no connection without a valid cookie; on an
// earlier failure the smart pointers release everything.
HRESULT CommandBarSinks::Advise(IDispatch* button, std::uint32_t sinkId) {
  winsim::com::Ptr<IConnectionPointContainer> container;
  HRESULT hr = button->QueryInterface(IID_IConnectionPointContainer, container.OutVoid());
  if (FAILED(hr)) return hr;
  Connection connection;
  hr = container->FindConnectionPoint(DIID__CommandBarButtonEvents, connection.point.Out());
  if (FAILED(hr)) return hr;
  auto sink = winsim::com::Ptr<IDispatch>::Adopt(new ButtonSink(this, sinkId));
  hr = connection.point->Advise(sink.Get(), &connection.cookie);
  if (FAILED(hr)) return hr;
  // The raw pointer exists to reach Detach; the reference in held keeps it valid for as long as
  // the record lives.
  connection.sink = static_cast<ButtonSink*>(sink.Get());
  connection.held = sink;
  connections_.push_back(std::move(connection));
  return S_OK;
}

void CommandBarSinks::DropAll() {
  for (Connection& connection : connections_) {
    // Detaching comes before Unadvise, so the sink is already cut off from this object whatever
    // the host does with its own reference during or after that call.
    connection.sink->Detach();
    connection.point->Unadvise(connection.cookie);
  }
  connections_.clear();
}

bool CommandBarSinks::Route(std::uint32_t sinkId, REFIID iid, DISPID dispid, IDispatch* button,
                            VARIANT_BOOL* cancelDefault) {
  // Sink 6 with the button event interface and the Click DISPID runs OnPagingSeal. The same
  // identifier with another interface or DISPID matches no row, is logged and returns false.
  for (const SinkRoute& route : kButtonRoutes) {
    if (route.sinkId != sinkId || *route.iid != iid || route.dispid != dispid) continue;
    (addin_.*route.slot)(button, cancelDefault);
    return true;
  }
  WL_LOG(Warning, "sink %u: no handler for DISPID %d", static_cast<unsigned>(sinkId), static_cast<int>(dispid));
  return false;
}
