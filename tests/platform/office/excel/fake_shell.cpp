/*
 * Plays the user for the host under test: each save question takes the next answer from a queue
 * the test filled beforehand and is logged. Enter and leave calls keep a running depth, which Quit
 * copies, so a test can tell a quit inside an event from one after it (depth 0).
 */
#include "fake_shell.h"

#include "windows.h"

namespace winsim::office::test {

namespace {
constexpr int kRibbonPx = 160;
constexpr int kStatusBarPx = 22;
}  // namespace

FakeShell::FakeShell() {
  WNDCLASSEXW c{};
  c.cbSize = sizeof c;
  c.lpfnWndProc = DefWindowProcW;
  c.lpszClassName = u"XLMAIN";
  // A second shell in the same process finds the class already registered; the result is ignored
  // because that class serves both.
  RegisterClassExW(&c);
  main_ = CreateWindowExW(0, u"XLMAIN", u"Microsoft Excel", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                          GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr,
                          nullptr);
}

FakeShell::~FakeShell() { DestroyWindow(main_); }

HRESULT FakeShell::GetCommandBars(IDispatch** result) {
  *result = nullptr;
  return E_NOTIMPL;
}

RECT FakeShell::DocumentArea() const {
  RECT client{};
  GetClientRect(main_, &client);
  // A 1920 by 1080 client gives {0, 160, 1920, 1058}.
  return {0, kRibbonPx, client.right, client.bottom - kStatusBarPx};
}

void FakeShell::Quit() { quitDepths.push_back(eventDepth); }

SaveAnswer FakeShell::AskSaveChanges(std::u16string_view documentName) {
  // An unexpected question cancels instead of reading an empty queue, and its log prefix exposes
  // it.
  if (saveAnswers.empty()) {
    questions.push_back("unanswered save " + std::string(documentName.begin(), documentName.end()));
    return SaveAnswer::Cancel;
  }
  questions.push_back("save " + std::string(documentName.begin(), documentName.end()));
  const SaveAnswer answer = saveAnswers.front();
  saveAnswers.pop_front();
  return answer;
}

std::optional<std::filesystem::path> FakeShell::AskSaveAs(std::u16string_view documentName) {
  if (saveAsAnswers.empty()) {
    questions.push_back("unanswered saveas " + std::string(documentName.begin(), documentName.end()));
    return std::nullopt;
  }
  questions.push_back("saveas " + std::string(documentName.begin(), documentName.end()));
  // A queued nullopt returns the same as an empty queue, but is logged as answered.
  auto answer = saveAsAnswers.front();
  saveAsAnswers.pop_front();
  return answer;
}

void FakeShell::EnterEvent() {
  ++eventDepth;
  mostEventDepth = std::max(mostEventDepth, eventDepth);
}

void FakeShell::LeaveEvent() { --eventDepth; }

}  // namespace winsim::office::test
