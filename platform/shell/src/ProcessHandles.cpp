#include <signal.h>

#include <cerrno>

#include "ShellState.h"

namespace detail = winsim::shell::detail;

extern "C" HANDLE OpenProcess(DWORD access, BOOL, DWORD processId) {
  if ((access & ~(PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION | SYNCHRONIZE_PROCESS)) != 0) {
    detail::Log().error("OpenProcess: access {:#x} is not modelled", access);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (processId == 0 || kill(static_cast<pid_t>(processId), 0) != 0) {
    SetLastError(errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto handle = std::make_unique<detail::ProcessHandle>();
  handle->pid = static_cast<pid_t>(processId);
  return detail::Register(std::move(handle));
}

// The exit code cannot be chosen for another process here; the process ends
// at once as on Windows.
extern "C" BOOL TerminateProcess(HANDLE process, UINT) {
  auto* handle = static_cast<detail::ProcessHandle*>(detail::Lookup(process, detail::HandleKind::Process));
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
