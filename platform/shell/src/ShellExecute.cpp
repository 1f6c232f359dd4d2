#include "ShellState.h"
#include "shell/process.h"
#include "shell/shellapi.h"
#include "winsim/machine.h"

namespace {

namespace detail = winsim::shell::detail;

std::u16string Text(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

std::u16string FromAnsi(LPCSTR text) {
  if (text == nullptr) return {};
  const int chars = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (chars <= 0) return {};
  std::u16string wide(static_cast<std::size_t>(chars), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), chars);
  wide.resize(static_cast<std::size_t>(chars - 1));
  return wide;
}

bool Execute(const std::u16string& verb, const std::u16string& file, const std::u16string& parameters,
             const std::u16string& directory, int show) {
  bool started = false;
  if (!parameters.empty()) {
    detail::Log().error("ShellExecute: parameters are not supported here");
  } else if (!verb.empty() && verb != u"open" && verb != u"runas") {
    detail::Log().error("ShellExecute: verb {} is not modelled", winsim::Utf16ToUtf8(verb));
  } else {
    started = winsim::shell::StartDetached({file, {}, directory});
  }
  auto& state = detail::GlobalState();
  std::lock_guard lock(state.mutex);
  state.calls.push_back({verb, file, directory, show, started});
  return started;
}

HINSTANCE Result(bool started) {
  // Above 32 on success; SE_ERR_FNF (2) otherwise.
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(started ? 42 : 2));
}

}  // namespace

extern "C" HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int show) {
  return Result(Execute(Text(verb), Text(file), Text(parameters), Text(directory), show));
}

extern "C" HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show) {
  return Result(Execute(FromAnsi(verb), FromAnsi(file), FromAnsi(parameters), FromAnsi(directory), show));
}

extern "C" BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
  if (info == nullptr || info->cbSize != sizeof(SHELLEXECUTEINFOW)) return FALSE;
  if ((info->fMask & SEE_MASK_NOCLOSEPROCESS) != 0) {
    detail::Log().error("ShellExecuteExW: process handles are not modelled");
    return FALSE;
  }
  const bool started = Execute(Text(info->lpVerb), Text(info->lpFile), Text(info->lpParameters),
                               Text(info->lpDirectory), info->nShow);
  info->hInstApp = Result(started);
  return started ? TRUE : FALSE;
}
