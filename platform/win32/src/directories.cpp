// Creating and removing folders.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_paths.h"
#include "last_error.h"
#include "win32/files.h"
#include "win32/kernel.h"

namespace {

// Follows symbolic links, so a link to a folder counts as a folder. When stat fails the answer is
// false.
bool IsFolder(const std::filesystem::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

extern "C" BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES attributes) {
  const auto host = winsim::detail::HostPathOf(path);
  if (!host) return FALSE;
  if (mkdir(host->c_str(), 0777) != 0) {
    const int error = errno;
    // A missing parent is ERROR_PATH_NOT_FOUND whichever way the host says it.
    SetLastError(error == ENOENT ? ERROR_PATH_NOT_FOUND : winsim::detail::ErrorFromErrno(error));
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL RemoveDirectoryW(LPCWSTR path) {
  const auto host = winsim::detail::HostPathOf(path);
  if (!host) return FALSE;
  if (rmdir(host->c_str()) != 0) {
    const int error = errno;
    // rmdir gives ENOTDIR both for a plain file at the path and for a file standing where a parent
    // folder should be. Only in the first case does access find the path, and only that case is
    // ERROR_DIRECTORY.
    if (error == ENOTDIR && !IsFolder(*host) && access(host->c_str(), F_OK) == 0) {
      SetLastError(ERROR_DIRECTORY);
    } else {
      winsim::detail::SetLastErrorForPath(error, *host);
    }
    return FALSE;
  }
  return TRUE;
}

// Returns the error code itself, ERROR_SUCCESS when the folder was made, and answer sets the same
// code as the last error.
extern "C" int SHCreateDirectoryExW(HWND window, LPCWSTR path, const SECURITY_ATTRIBUTES* attributes) {
  const auto host = winsim::detail::HostPathOf(path);
  if (!host) return static_cast<int>(GetLastError());
  const auto answer = [](DWORD code) {
    SetLastError(code);
    return static_cast<int>(code);
  };
  struct stat info {};
  if (stat(host->c_str(), &info) == 0) return answer(S_ISDIR(info.st_mode) ? ERROR_ALREADY_EXISTS : ERROR_FILE_EXISTS);
  // Walk down from the first missing folder, creating each one.
  std::filesystem::path current;
  // For /a/b/c with only /a present, the walk passes / and /a, then makes /a/b and /a/b/c.
  // Normalising first drops "x/.." by text, so no folder x is made on the way.
  for (const auto& part : host->lexically_normal()) {
    current /= part;
    if (part.empty() || part == "/" || part == "." || part == "..") continue;
    if (stat(current.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) return answer(ERROR_FILE_EXISTS);  // a file is in the way
      continue;
    }
    // EEXIST is accepted because another thread or process may make the folder between the stat
    // and the mkdir.
    if (mkdir(current.c_str(), 0777) != 0 && errno != EEXIST)
      return answer(winsim::detail::ErrorFromErrno(errno));
  }
  return answer(ERROR_SUCCESS);
}
