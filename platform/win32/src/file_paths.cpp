/*
 * Refuses empty caller paths before they reach the host, and splits the host's single ENOENT into
 * the two Windows codes by looking at the parent folder.
 */
#include "file_paths.h"

#include <sys/stat.h>

#include <cerrno>

#include "last_error.h"
#include "win32/kernel.h"
#include "winsim/machine.h"

namespace winsim::detail {

std::optional<std::filesystem::path> HostPathOf(LPCWSTR path) {
  if (path == nullptr || *path == u'\0') {
    ::SetLastError(ERROR_PATH_NOT_FOUND);
    return std::nullopt;
  }
  return winsim::ToHostPath(std::u16string_view(path));
}

DWORD SetLastErrorForPath(int error, const std::filesystem::path& path) {
  if (error == ENOENT) {
    std::filesystem::path parent = path.parent_path();
    // A bare name such as a.txt has no parent part, so the current folder is checked instead.
    if (parent.empty()) parent = ".";
    struct stat info {};
    const bool folderExists = stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    const DWORD code = folderExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    ::SetLastError(code);
    return code;
  }
  return SetLastErrorFromErrno(error);
}

}  // namespace winsim::detail
