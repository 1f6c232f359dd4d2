/*
 * Starts programs by path for the three ShellExecute entries. Each entry turns its texts into
 * UTF-16 strings and hands them to Execute, which applies a planned fault, refuses what is not
 * modelled or starts the program detached, and then records the call. The outcome goes back as an
 * instance value; ShellExecuteExW also reports it as BOOL and last error.
 */
#include "ShellState.h"
#include "shell/process.h"
#include "shell/shellapi.h"
#include "winsim/machine.h"

namespace {

namespace detail = winsim::shell::detail;

// A null text becomes an empty one, so a missing verb is accepted like "open".
std::u16string Text(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

// The length -1 makes the conversion count the terminating zero: "abc" needs 4 units, and the
// final resize drops the zero to leave 3.
std::u16string FromAnsi(LPCSTR text) {
  if (text == nullptr) return {};
  const int chars = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (chars <= 0) return {};
  std::u16string wide(static_cast<std::size_t>(chars), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), chars);
  wide.resize(static_cast<std::size_t>(chars - 1));
  return wide;
}

// Started, or the code it failed with: SE_ERR_FNF unless a test planned
// another.
struct Outcome {
  bool started;
  DWORD code;
};

Outcome Execute(const char* function, const std::u16string& verb, const std::u16string& file,
                const std::u16string& parameters, const std::u16string& directory, int show) {
  bool started = false;
  DWORD code = SE_ERR_FNF;
  // A planned fault comes before the other checks and keeps the program from being started.
  if (const auto planned = detail::PlannedFault(function)) {
    code = *planned;
  } else if (!parameters.empty()) {
    detail::Log().error("ShellExecute: parameters are not supported here");
  } else if (!verb.empty() && verb != u"open" && verb != u"runas") {
    detail::Log().error("ShellExecute: verb {} is not modelled", winsim::Utf16ToUtf8(verb));
  } else {
    // "runas" takes the same path as "open", with no change of rights. An empty directory leaves
    // the program in the caller's working folder.
    started = winsim::shell::StartDetached({file, {}, directory});
  }
  detail::Record({function, file, verb, directory, show, started});
  return {started, code};
}

HINSTANCE Result(const Outcome& outcome) {
  // Above 32 on success; the failure code otherwise.
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(outcome.started ? 42 : outcome.code));
}

}  // namespace

extern "C" HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int show) {
  return Result(Execute("ShellExecuteW", Text(verb), Text(file), Text(parameters), Text(directory), show));
}

extern "C" HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show) {
  return Result(
      Execute("ShellExecuteA", FromAnsi(verb), FromAnsi(file), FromAnsi(parameters), FromAnsi(directory), show));
}

extern "C" BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
  // Calls turned away here or for their mask never reach Execute, so they are not recorded and use
  // up no planned fault.
  if (info == nullptr || info->cbSize != sizeof(SHELLEXECUTEINFOW)) return FALSE;
  if ((info->fMask & SEE_MASK_NOCLOSEPROCESS) != 0) {
    detail::Log().error("ShellExecuteExW: process handles are not modelled");
    return FALSE;
  }
  const Outcome outcome = Execute("ShellExecuteExW", Text(info->lpVerb), Text(info->lpFile),
                                  Text(info->lpParameters), Text(info->lpDirectory), info->nShow);
  // Filled in on failure too, so the caller can read the code from the structure as well as from
  // the last error.
  info->hInstApp = Result(outcome);
  if (!outcome.started) SetLastError(outcome.code);
  return outcome.started ? TRUE : FALSE;
}
