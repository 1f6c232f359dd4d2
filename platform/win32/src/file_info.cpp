/*
 * Turns the result of stat into the attribute record that Windows callers expect. AttributeDataOf
 * takes the attributes, times and size from the result it is handed, and calls statx for the birth
 * time alone. Without a birth time, the last-write time stored beforehand stands as the creation
 * time.
 */
#include "file_info.h"

#include <fcntl.h>

#include "file_time.h"

namespace winsim::detail {

DWORD AttributesOf(const struct stat& info) {
  DWORD attributes = 0;
  if (S_ISDIR(info.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if ((info.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

WIN32_FILE_ATTRIBUTE_DATA AttributeDataOf(int directoryFd, const char* path, const struct stat& info) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  data.dwFileAttributes = AttributesOf(info);
  data.ftLastAccessTime = ToFileTime(info.st_atim);
  data.ftLastWriteTime = ToFileTime(info.st_mtim);
  data.ftCreationTime = data.ftLastWriteTime;
  struct statx extended {};
  // With no path, AT_EMPTY_PATH makes statx report on directoryFd itself.
  const int flags = (path == nullptr || *path == '\0') ? AT_EMPTY_PATH : 0;
  // statx can succeed without knowing the birth time, so the mask is checked as well.
  if (statx(directoryFd, path == nullptr ? "" : path, flags, STATX_BTIME, &extended) == 0 &&
      (extended.stx_mask & STATX_BTIME) != 0) {
    data.ftCreationTime =
        ToFileTime(timespec{static_cast<time_t>(extended.stx_btime.tv_sec), static_cast<long>(extended.stx_btime.tv_nsec)});
  }
  if (!S_ISDIR(info.st_mode)) {
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // A size of 5 GiB, 0x140000000, gives high 1 and low 0x40000000. Folders keep 0 in both.
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  }
  return data;
}

}  // namespace winsim::detail
