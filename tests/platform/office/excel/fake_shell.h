// A shell of the tests' own for the spreadsheet object model: a main
// window covering the screen, the document area below a 160-pixel ribbon
// strip and above a 22-pixel status bar, queued answers to the host's own
// questions, and a record of quits and of the event depth they came at.
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "office/host/object_model.h"

namespace winsim::office::test {

class FakeShell final : public ShellServices {
 public:
  FakeShell();
  ~FakeShell() override;

  HostKind Kind() const override { return HostKind::Excel; }
  std::u16string Version() const override { return u"16.0"; }
  HRESULT GetCommandBars(IDispatch** result) override;
  HWND MainWindow() const override { return main_; }
  RECT DocumentArea() const override;
  void Quit() override;
  SaveAnswer AskSaveChanges(std::u16string_view documentName) override;
  std::optional<std::filesystem::path> AskSaveAs(std::u16string_view documentName) override;

  // Test controls.
  std::deque<SaveAnswer> saveAnswers;
  std::deque<std::optional<std::filesystem::path>> saveAsAnswers;
  std::vector<std::string> questions;  // "save <name>", "saveas <name>", "unanswered ..."
  std::vector<int> quitDepths;         // the event depth at each Quit
  int eventDepth = 0;
  int mostEventDepth = 0;

 protected:
  void EnterEvent() override;
  void LeaveEvent() override;

 private:
  HWND main_ = nullptr;
};

}  // namespace winsim::office::test
