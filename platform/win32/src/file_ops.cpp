// Copying, moving and deleting files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "file_paths.h"
#include "last_error.h"
#include "log.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "winsim/machine.h"

namespace {

using winsim::detail::Log;

// lstat looks at a link itself, so a link whose target is gone still counts as existing.
bool Exists(const std::filesystem::path& path, struct stat& info) { return lstat(path.c_str(), &info) == 0; }

bool CopyContents(const std::filesystem::path& source, const std::filesystem::path& target, bool failIfExists) {
  struct stat sourceInfo {};
  if (stat(source.c_str(), &sourceInfo) != 0) {
    winsim::detail::SetLastErrorForPath(errno, source);
    return false;
  }
  if (S_ISDIR(sourceInfo.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  struct stat targetInfo {};
  if (Exists(target, targetInfo)) {
    if (failIfExists) {
      SetLastError(ERROR_FILE_EXISTS);
      return false;
    }
    if (S_ISDIR(targetInfo.st_mode) || (targetInfo.st_mode & S_IWUSR) == 0) {
      SetLastError(ERROR_ACCESS_DENIED);  // Windows refuses to overwrite a read-only file
      return false;
    }
  }
  std::error_code error;
  // The checks above have settled whether an existing target may be replaced, so overwriting is
  // allowed here.
  std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error);
  if (error) {
    winsim::detail::SetLastErrorForPath(error.value(), target);
    return false;
  }
  // The copy keeps the source's last-write time and read-only state, as on Windows.
  const timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
  // Comes after the contents are written, since writing would move the last-write time on again.
  // The times are from the stat made before the copy, so the copy's own reading does not show in
  // the access time.
  utimensat(AT_FDCWD, target.c_str(), times, 0);
  chmod(target.c_str(), sourceInfo.st_mode & 07777);
  return true;
}

}  // namespace

extern "C" BOOL CopyFileW(LPCWSTR source, LPCWSTR target, BOOL failIfExists) {
  const auto from = winsim::detail::HostPathOf(source);
  if (!from) return FALSE;
  const auto to = winsim::detail::HostPathOf(target);
  if (!to) return FALSE;
  return CopyContents(*from, *to, failIfExists != FALSE) ? TRUE : FALSE;
}

extern "C" BOOL MoveFileExW(LPCWSTR source, LPCWSTR target, DWORD flags) {
  if ((flags & MOVEFILE_DELAY_UNTIL_REBOOT) != 0) {
    Log().warn("MoveFileExW: MOVEFILE_DELAY_UNTIL_REBOOT is not modelled (the machine never reboots)");
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  const auto from = winsim::detail::HostPathOf(source);
  if (!from) return FALSE;
  if (target == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto to = winsim::detail::HostPathOf(target);
  if (!to) return FALSE;
  struct stat sourceInfo {};
  if (!Exists(*from, sourceInfo)) {
    winsim::detail::SetLastErrorForPath(errno, *from);
    return FALSE;
  }
  struct stat targetInfo {};
  if (Exists(*to, targetInfo)) {
    const bool sameFile = sourceInfo.st_dev == targetInfo.st_dev && sourceInfo.st_ino == targetInfo.st_ino;
    // The same device and inode mean that both paths lead to one file, which is not a clash. Any
    // other folder at the target is refused, even with MOVEFILE_REPLACE_EXISTING.
    if (!sameFile && ((flags & MOVEFILE_REPLACE_EXISTING) == 0 || S_ISDIR(targetInfo.st_mode))) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
  }
  if (rename(from->c_str(), to->c_str()) == 0) return TRUE;
  const int error = errno;
  // rename cannot cross file systems and fails with EXDEV. A file is then copied and its source
  // removed, if the caller allows copying; a folder falls through to the error below.
  if (error == EXDEV && !S_ISDIR(sourceInfo.st_mode)) {
    if ((flags & MOVEFILE_COPY_ALLOWED) == 0) {
      SetLastError(ERROR_NOT_SAME_DEVICE);
      return FALSE;
    }
    if (!CopyContents(*from, *to, false)) return FALSE;
    // Runs only after the copy succeeded, so a failed copy leaves the source in place. If unlink
    // fails, both files exist and the call reports failure.
    if (unlink(from->c_str()) != 0) {
      winsim::detail::SetLastErrorFromErrno(errno);
      return FALSE;
    }
    return TRUE;
  }
  winsim::detail::SetLastErrorForPath(error, *to);
  return FALSE;
}

extern "C" BOOL MoveFileW(LPCWSTR source, LPCWSTR target) {
  // Allows a move to another file system but no replacing, so a different file already at the
  // target gives ERROR_ALREADY_EXISTS.
  return MoveFileExW(source, target, MOVEFILE_COPY_ALLOWED);
}

namespace {

BOOL DeleteHostFile(const std::filesystem::path& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    winsim::detail::SetLastErrorForPath(errno, path);
    return FALSE;
  }
  // unlink needs write permission on the folder, not on the file, so a read-only file has to be
  // refused here. Links are exempt from that test, and unlink removes the link, not what it points
  // to.
  if (S_ISDIR(info.st_mode) || (!S_ISLNK(info.st_mode) && (info.st_mode & S_IWUSR) == 0)) {
    SetLastError(ERROR_ACCESS_DENIED);  // folders and read-only files are not deleted
    return FALSE;
  }
  if (unlink(path.c_str()) != 0) {
    winsim::detail::SetLastErrorForPath(errno, path);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

extern "C" BOOL DeleteFileW(LPCWSTR path) {
  const auto host = winsim::detail::HostPathOf(path);
  return host ? DeleteHostFile(*host) : FALSE;
}

extern "C" BOOL DeleteFileA(LPCSTR path) {
  // This path does not go through HostPathOf, and a string_view must not be built from null, so
  // null is refused first, together with the empty path.
  if (path == nullptr || *path == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  return DeleteHostFile(winsim::ToHostPath(std::string_view(path)));
}
