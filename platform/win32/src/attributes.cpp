// File attributes and the attribute record with times and size.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "file_info.h"
#include "file_paths.h"
#include "log.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "winsim/machine.h"

namespace {

// stat follows symbolic links, so a link is described by its target and a dangling link is an
// error.
DWORD AttributesOfHost(const std::filesystem::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    winsim::detail::SetLastErrorForPath(errno, path);
    return INVALID_FILE_ATTRIBUTES;
  }
  return winsim::detail::AttributesOf(info);
}

}  // namespace

extern "C" DWORD GetFileAttributesW(LPCWSTR path) {
  const auto host = winsim::detail::HostPathOf(path);
  return host ? AttributesOfHost(*host) : INVALID_FILE_ATTRIBUTES;
}

extern "C" DWORD GetFileAttributesA(LPCSTR path) {
  // Null has to be caught before the string_view below, which would read through the pointer to
  // find the length.
  if (path == nullptr || *path == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOfHost(winsim::ToHostPath(std::string_view(path)));
}

extern "C" BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
  const auto host = winsim::detail::HostPathOf(path);
  if (!host) return FALSE;
  struct stat info {};
  if (stat(host->c_str(), &info) != 0) {
    winsim::detail::SetLastErrorForPath(errno, *host);
    return FALSE;
  }
  constexpr DWORD kKept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_DIRECTORY;
  // Other bits only cause a log line; the call goes on with the ones it knows and can still
  // succeed.
  if ((attributes & ~kKept) != 0)
    winsim::detail::Log().warn("SetFileAttributesW: attributes {:#x} are not kept on this machine",
                               attributes & ~kKept);
  // The mask drops the file type but keeps setuid, setgid and sticky along with the permissions,
  // since chmod replaces all of them at once.
  mode_t mode = info.st_mode & 07777;
  // Read-only takes write permission from everybody, but clearing it returns the permission to the
  // owner alone: 0644 becomes 0444 and then 0644 again, while 0664 comes back as 0644.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else {
    mode |= S_IWUSR;
  }
  if (chmod(host->c_str(), mode) != 0) {
    winsim::detail::SetLastErrorForPath(errno, *host);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID information) {
  if (level != GetFileExInfoStandard || information == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto host = winsim::detail::HostPathOf(path);
  if (!host) return FALSE;
  // The record is filled in only after stat succeeds, so a failed call leaves the caller's memory
  // untouched.
  struct stat info {};
  if (stat(host->c_str(), &info) != 0) {
    winsim::detail::SetLastErrorForPath(errno, *host);
    return FALSE;
  }
  *static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information) =
      winsim::detail::AttributeDataOf(AT_FDCWD, host->c_str(), info);
  return TRUE;
}
