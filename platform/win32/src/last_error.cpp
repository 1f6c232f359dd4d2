/*
 * Keeps one last-error code per thread and translates errno values into such codes. A code stays
 * until the same thread sets another; other threads do not see it. SetLastErrorFromErrno
 * translates first and stores last, so logging during the translation cannot disturb the result.
 */
#include "last_error.h"

#include <cerrno>
#include <cstring>

#include "log.h"
#include "win32/kernel.h"

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}  // namespace

extern "C" DWORD GetLastError() { return t_lastError; }

extern "C" void SetLastError(DWORD code) { t_lastError = code; }

namespace winsim::detail {

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    // Several host errors share one Win32 code here, so the errno cannot be recovered from the
    // answer.
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    default:
      Log().warn("no Win32 code for host error {} ({}); answering ERROR_GEN_FAILURE", error, std::strerror(error));
      return ERROR_GEN_FAILURE;
  }
}

// The errno value comes as an argument, so callers have to read it before another call can
// overwrite it.
DWORD SetLastErrorFromErrno(int error) {
  const DWORD code = ErrorFromErrno(error);
  SetLastError(code);
  return code;
}

}  // namespace winsim::detail
