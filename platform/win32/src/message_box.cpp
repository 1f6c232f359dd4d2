// Message boxes have no screen: each is recorded, shown as one line on
// stderr, and answered from the answers a test queued, else with the box's
// default button.
#include <algorithm>
#include <optional>
#include <vector>

#include "ansi_codec.h"
#include "log.h"
#include "text.h"
#include "win32/user.h"
#include "winsim/answered_calls.h"
#include "winsim/machine.h"
#include "winsim/testing.h"

namespace {

auto& Boxes() { return winsim::StandInAnswers<winsim::testing::MessageBoxCall, int>(); }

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
  return Boxes()
      .Take<int>([&](std::optional<int> queued) {
        int answer = DefaultButton(type);
        if (queued) {
          answer = *queued;
          const auto buttons = ButtonsOf(type);
          if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end())
            winsim::detail::Log().warn("MessageBox: the queued answer {} is not a button of this box (type {:#x})",
                                       answer, type);
        }
        return winsim::testing::MessageBoxCall{owner, std::move(text), std::move(caption), type, answer};
      })
      .answer;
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

void QueueMessageBoxAnswer(int answer) { Boxes().Queue(answer); }
std::vector<MessageBoxCall> MessageBoxCalls() { return Boxes().Calls(); }
void ClearMessageBoxCalls() { Boxes().Clear(); }

}  // namespace winsim::testing
