// Message boxes have no screen: each is recorded, shown as one line on
// stderr, and answered from the answers a test queued, else with the box's
// default button.
#include <deque>
#include <mutex>
#include <vector>

#include "ansi_codec.h"
#include "log.h"
#include "text.h"
#include "win32/user.h"
#include "winsim/machine.h"
#include "winsim/testing.h"

namespace {

struct MessageBoxState {
  std::mutex mutex;
  std::deque<int> answers;
  std::vector<winsim::testing::MessageBoxCall> calls;
};

MessageBoxState& State() {
  static MessageBoxState* const state = new MessageBoxState;
  return *state;
}

// The box's buttons, left to right.
std::vector<int> ButtonsOf(UINT type) {
  switch (type & 0xFu) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

// MB_DEFBUTTON1..4 pick the default; the first button otherwise.
int DefaultButton(UINT type) {
  const std::vector<int> buttons = ButtonsOf(type);
  const std::size_t chosen = (type >> 8) & 0xFu;
  return chosen < buttons.size() ? buttons[chosen] : buttons.front();
}

int Show(HWND owner, std::u16string text, std::u16string caption, UINT type) {
  winsim::detail::Log().info("MessageBox[{}]: {}", winsim::Utf16ToUtf8(caption), winsim::Utf16ToUtf8(text));
  auto& state = State();
  std::lock_guard lock(state.mutex);
  int answer = DefaultButton(type);
  if (!state.answers.empty()) {
    answer = state.answers.front();
    state.answers.pop_front();
    const auto buttons = ButtonsOf(type);
    if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end())
      winsim::detail::Log().warn("MessageBox: the queued answer {} is not a button of this box (type {:#x})", answer,
                                 type);
  }
  state.calls.push_back({owner, std::move(text), std::move(caption), type, answer});
  return answer;
}

std::u16string FromAnsi(LPCSTR text) {
  std::u16string wide;
  if (text != nullptr) winsim::detail::DecodeAnsi(text, false, wide);
  return wide;
}

}  // namespace

extern "C" int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  return Show(owner, std::u16string(winsim::detail::WideView(text)),
              caption == nullptr ? std::u16string(u"Error") : std::u16string(caption), type);
}

extern "C" int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return Show(owner, FromAnsi(text), caption == nullptr ? std::u16string(u"Error") : FromAnsi(caption), type);
}

namespace winsim::testing {

void QueueMessageBoxAnswer(int answer) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.answers.push_back(answer);
}

std::vector<MessageBoxCall> MessageBoxCalls() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return state.calls;
}

void ClearMessageBoxCalls() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.calls.clear();
  state.answers.clear();
}

}  // namespace winsim::testing
