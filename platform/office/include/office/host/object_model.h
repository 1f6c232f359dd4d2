// The seam between the host shell (add-ins, ribbon, command bars, the main
// window, quitting, the host's own questions) and the object model of one
// host kind (Word-like or spreadsheet: documents, windows, geometry,
// events). The shell drives a model through ObjectModel; a model reaches
// the shell through ShellServices.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "oaidl.h"
#include "office/host/host_kind.h"
#include "win32/types.h"

namespace winsim::office {

// The answer to the host's own "save changes?" question.
enum class SaveAnswer { Yes, No, Cancel };

class ShellServices {
 public:
  virtual ~ShellServices() = default;

  virtual HostKind Kind() const = 0;
  virtual std::u16string Version() const = 0;  // "16.0" unless set

  // The application's CommandBars object (AddRef'd into *result).
  virtual HRESULT GetCommandBars(IDispatch** result) = 0;

  // The main window ("OpusApp" / "XLMAIN") and the part of its client area
  // left for the document frame once the ribbon or command bars are placed.
  virtual HWND MainWindow() const = 0;
  virtual RECT DocumentArea() const = 0;

  // Application.Quit: runs at once, or when the outermost event returns.
  virtual void Quit() = 0;

  // Every event a model fires runs inside one of these, so a Quit asked for
  // inside a handler waits for the outermost event.
  class EventScope {
   public:
    explicit EventScope(ShellServices& shell) : shell_(shell) { shell_.EnterEvent(); }
    ~EventScope() { shell_.LeaveEvent(); }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

   private:
    ShellServices& shell_;
  };

  // The host's own questions, answered from the test controls' queues; an
  // unanswered one is recorded and answers Cancel (no path).
  virtual SaveAnswer AskSaveChanges(std::u16string_view documentName) = 0;
  virtual std::optional<std::filesystem::path> AskSaveAs(std::u16string_view documentName) = 0;

 protected:
  virtual void EnterEvent() = 0;
  virtual void LeaveEvent() = 0;
};

class ObjectModel {
 public:
  virtual ~ObjectModel() = default;

  // The application object add-ins receive in OnConnection (no reference added).
  virtual IDispatch* Application() = 0;

  // What a user does, each with the events the host fires; a failure is
  // logged and answered.
  virtual HRESULT Open(const std::filesystem::path& file) = 0;
  virtual HRESULT New() = 0;
  virtual HRESULT Activate(std::u16string_view name) = 0;
  virtual HRESULT Save() = 0;
  virtual HRESULT SaveAs(const std::filesystem::path& file) = 0;
  virtual HRESULT Print() = 0;
  virtual HRESULT Close(std::u16string_view name) = 0;  // empty: the active document
  // Quit's first step: every document closed as Close does; S_FALSE when a
  // close was cancelled and the quit must stop.
  virtual HRESULT CloseAll() = 0;
  virtual std::size_t DocumentCount() const = 0;

  // The active document's window ("_WwG" / "EXCEL7"); null when none.
  virtual HWND DocumentWindow() const = 0;

  // The screen pixel of a point, scrolled into view first as a user would:
  // points from page n's corner (Word-like), or from a cell's corner
  // (spreadsheets). Nothing when the model has no such page or cell.
  virtual std::optional<POINT> PagePoint(int page, double x, double y) = 0;
  virtual std::optional<POINT> CellPoint(std::u16string_view cell, double dx, double dy) = 0;

  // The runner's view commands: "scroll" <percent>, "scroll-cell" <A1>,
  // "freeze" on|off, "zoom" <n>, "edit" on|off. E_INVALIDARG for others.
  virtual HRESULT View(std::string_view command, std::string_view argument) = 0;

  virtual HRESULT RenderPage(int page, const std::filesystem::path& png) = 0;
  virtual HRESULT RenderSheet(std::u16string_view sheet, std::u16string_view area,
                              const std::filesystem::path& png) = 0;

  // The JSON dump of the documents or workbooks (office-host.md section 8),
  // sorted keys, as text.
  virtual std::string Dump() const = 0;
};

// Each host kind's model, built by its own folder.
namespace word {
std::unique_ptr<ObjectModel> CreateObjectModel(ShellServices& shell);
}
namespace excel {
std::unique_ptr<ObjectModel> CreateObjectModel(ShellServices& shell);
}

}  // namespace winsim::office
