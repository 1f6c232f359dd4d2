/*
 * Opens and ends processes by id on top of POSIX signals. OpenProcess tests the id and wraps it in
 * a registered handle, which TerminateProcess looks up again to send SIGKILL. Both entries leave
 * the work to an inner function and record the call afterwards, so refused and faulted calls reach
 * the call log too.
 */
#include <signal.h>

#include <cerrno>
#include <string>

#include "ShellState.h"

namespace detail = winsim::shell::detail;

namespace {

std::u16string ProcessText(DWORD processId) {
  const std::string digits = std::to_string(processId);
  return std::u16string(digits.begin(), digits.end());
}

HANDLE Open(DWORD access, DWORD processId) {
  if (const auto code = detail::PlannedFault("OpenProcess")) {
    SetLastError(*code);
    return nullptr;
  }
  // The mask is checked only here; the handle does not keep it.
  if ((access & ~(PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION | SYNCHRONIZE_PROCESS)) != 0) {
    detail::Log().error("OpenProcess: access {:#x} is not modelled", access);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Signal 0 delivers nothing and only tests whether the process exists and may be signalled. Id 0
  // is refused beforehand, because kill would take it as the caller's own process group.
  if (processId == 0 || kill(static_cast<pid_t>(processId), 0) != 0) {
    SetLastError(errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // ownChild stays false, so WaitForProcess polls with kill instead of waitpid and KillProcessTree
  // signals this one pid, not a group.
  auto handle = std::make_unique<detail::ProcessHandle>();
  handle->pid = static_cast<pid_t>(processId);
  return detail::Register(std::move(handle));
}

// The exit code cannot be chosen for another process here; the process ends
// at once as on Windows.
BOOL Terminate(detail::ProcessHandle* handle) {
  if (const auto code = detail::PlannedFault("TerminateProcess")) {
    SetLastError(*code);
    return FALSE;
  }
  if (handle == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (kill(handle->pid, SIGKILL) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

extern "C" HANDLE OpenProcess(DWORD access, BOOL, DWORD processId) {
  HANDLE process = Open(access, processId);
  detail::Record({"OpenProcess", ProcessText(processId), {}, {}, 0, process != nullptr});
  return process;
}

extern "C" BOOL TerminateProcess(HANDLE process, UINT) {
  auto* handle = static_cast<detail::ProcessHandle*>(detail::Lookup(process, detail::HandleKind::Process));
  const BOOL ended = Terminate(handle);
  // The handle stays registered after the kill, so its pid can still be read here and the caller
  // still has to close it.
  detail::Record({"TerminateProcess", handle != nullptr ? ProcessText(static_cast<DWORD>(handle->pid)) : u"", {}, {}, 0,
                  ended != FALSE});
  return ended;
}
