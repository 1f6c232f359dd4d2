// The host shell one simulated Office process runs: the application's main
// window with its ribbon or command-bar strip, the add-ins loaded from the
// registry and called in the hosts' order, the ribbon and command bars they
// add, quitting, and the host's own questions. The object model of the host
// kind (Word-like or spreadsheet) sits inside it; the host runner and the
// tests drive both through this class.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "office/host/object_model.h"

struct _CommandBars;

namespace winsim::office {

using ObjectModelFactory = std::function<std::unique_ptr<ObjectModel>(ShellServices& shell)>;

// One step of an add-in's life as the host saw it: "load" (the whole
// startup connection), "connect", "customUI", "startupComplete",
// "beginShutdown", "disconnect", with the step's HRESULT.
struct AddinStep {
  std::u16string progId;
  std::string step;
  HRESULT result;
};

// A ribbon button as shown.
struct RibbonButton {
  std::u16string progId;  // the add-in whose customUI holds it
  std::u16string tab;
  std::u16string group;
  std::u16string id;
  std::u16string label;
  std::u16string tag;
  std::u16string size;
  std::u16string image;  // the image id asked of loadImage; empty when none
  bool hasImage = false;  // loadImage gave a picture with a bitmap
  bool visible = true;
  std::u16string onAction;
  std::u16string getVisible;
};

class Host {
 public:
  // version: "16.0" unless set; "11.0" has command bars and no ribbon.
  Host(HostKind kind, std::u16string version, ObjectModelFactory factory);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // CoInitializeEx, the application object, the main window (foreground),
  // then, with loadAddins, every add-in of the registry (HKCU, then HKLM)
  // connected, its ribbon asked for, OnStartupComplete called and the
  // ribbon shown.
  HRESULT Start(bool loadAddins = true);

  HostKind Kind() const;
  const std::u16string& Version() const;
  bool HasRibbon() const;  // version 12 and later
  ObjectModel& Model();
  HWND MainWindow() const;
  RECT DocumentArea() const;  // in the main window's client coordinates
  _CommandBars* CommandBars() const;  // no reference added

  // Later load (OnConnection mode 0, no OnStartupComplete) and user removal
  // (OnDisconnection(1)).
  HRESULT ConnectAddin(std::u16string_view progId);
  HRESULT DisconnectAddin(std::u16string_view progId);
  std::vector<std::u16string> ConnectedAddins() const;
  std::vector<AddinStep> AddinSteps() const;

  // A user's click on a visible ribbon button (onAction) or a command-bar
  // button (Click); a hidden or unknown one fails, logged.
  HRESULT ClickRibbon(std::u16string_view id);
  HRESULT ClickButton(std::u16string_view caption);
  std::vector<RibbonButton> Ribbon() const;

  // Quit as a user asks it: every document closed (a cancel stops the quit:
  // S_FALSE), OnBeginShutdown and OnDisconnection(0) per add-in, release,
  // CoFreeUnusedLibraries, CoUninitialize. Asked inside an event it waits
  // for the outermost event (S_OK, HasQuit() later).
  HRESULT Quit();
  bool HasQuit() const;

  // The model's dump with the shell's part: host, version, add-ins, command
  // bars, the ribbon as shown and the unanswered questions. With
  // facesFolder, command-bar faces are written there as PNG files and named.
  std::string Dump(const std::filesystem::path* facesFolder = nullptr) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace winsim::office
