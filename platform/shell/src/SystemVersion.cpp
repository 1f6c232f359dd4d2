/*
 * Answers the version and administrator queries from the shared state that the test controls set,
 * reading it under its mutex.
 */
#include "ShellState.h"
#include "shell/version.h"

using winsim::shell::detail::GlobalState;

extern "C" BOOL GetVersionExW(OSVERSIONINFOW* info) {
  if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto& state = GlobalState();
  std::lock_guard lock(state.mutex);
  info->dwMajorVersion = state.major;
  info->dwMinorVersion = state.minor;
  // Derived from the major version alone: the default 6.1 gives 7601, and 5.1 gives 2600.
  info->dwBuildNumber = state.major >= 6 ? 7601 : 2600;
  info->dwPlatformId = 2;  // VER_PLATFORM_WIN32_NT
  info->szCSDVersion[0] = 0;
  return TRUE;
}

extern "C" BOOL IsUserAnAdmin() {
  auto& state = GlobalState();
  std::lock_guard lock(state.mutex);
  return state.admin ? TRUE : FALSE;
}
