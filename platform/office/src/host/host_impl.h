// The inside of Host: the ShellServices a model gets, the add-ins with their
// ribbons, and the event depth that defers a Quit.
#pragma once

#include <memory>
#include <vector>

#include "host/main_window.h"
#include "host/ribbon.h"
#include "office/common/office.h"
#include "office/host/host.h"

namespace winsim::office {

// Holds all the state behind Host and is at the same time the ShellServices that the model calls
// back into. Host forwards to it and reads its fields directly, so the rules between fields are
// kept by the methods, not by access control. Start must run before the model, the bars or the
// window are used, and RunQuit or the destructor of Host undoes it.
struct Host::Impl final : ShellServices {
  Impl(HostKind kind, std::u16string version, ObjectModelFactory factory);
  ~Impl() override;

  // ShellServices
  HostKind Kind() const override { return kind_; }
  std::u16string Version() const override { return version_; }
  HRESULT GetCommandBars(IDispatch** result) override;
  HWND MainWindow() const override;
  RECT DocumentArea() const override;
  void Quit() override;
  SaveAnswer AskSaveChanges(std::u16string_view documentName) override;
  std::optional<std::filesystem::path> AskSaveAs(std::u16string_view documentName) override;
  void EnterEvent() override;
  void LeaveEvent() override;

  bool HasRibbon() const;
  HRESULT Start(bool loadAddins);
  HRESULT Connect(const std::u16string& progId, ext_ConnectMode mode);
  void AskRibbon(const std::u16string& progId, IUnknown* object);
  HRESULT Disconnect(std::u16string progId, ext_DisconnectMode mode);
  HRESULT RunQuit();
  void RunPendingQuit();
  void Step(const std::u16string& progId, std::string step, HRESULT hr);
  std::vector<std::u16string> StripLabels() const;

  struct Addin {
    std::u16string progId;
    com::Ptr<_IDTExtensibility2> connection;
    // The object given to OnConnection as the add-in's own instance, held for as long as the
    // add-in is connected.
    com::Ptr<COMAddIn> record;
  };

  HostKind kind_;
  std::u16string version_;
  ObjectModelFactory factory_;
  bool comInitialized_ = false;
  com::Ptr<_CommandBars> bars_;
  std::unique_ptr<host::MainWindow> window_;
  std::unique_ptr<ObjectModel> model_;
  std::vector<Addin> addins_;
  std::vector<host::AddinRibbon> ribbons_;
  // Only ever appended to, so it still tells the whole story after add-ins are disconnected and
  // the host has quit.
  std::vector<AddinStep> steps_;
  // Counts nesting: an event raised inside another makes it 2, and a deferred Quit waits for 0.
  int eventDepth_ = 0;
  bool quitPending_ = false;
  bool quit_ = false;
};

}  // namespace winsim::office
