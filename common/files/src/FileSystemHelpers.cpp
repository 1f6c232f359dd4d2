// File and folder helpers that touch the disk. Narrow paths are GBK and are
// mapped to the host's file system (and the simulated machine's drives).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <vector>

#include "AnsiPathScan.h"
#include "common/files/FileHelpers.h"
#include "win32/module.h"
#include "winsim/machine.h"

namespace fs = std::filesystem;

namespace {

// The status of a host path without following a missing path into an error.
bool HostStatus(const fs::path& host, bool& isDirectory) {
  struct stat info {};
  if (host.empty() || ::stat(host.c_str(), &info) != 0) return false;
  isDirectory = S_ISDIR(info.st_mode);
  return true;
}

}  // namespace

bool IsDirectory(std::string_view path, bool& isDirectory) {
  isDirectory = false;
  if (path.empty()) return false;
  return HostStatus(winsim::ToHostPath(path), isDirectory);
}

int MakeDirectory(std::string_view path) {
  if (path.empty()) return kMakeDirectoryFailed;
  const fs::path host = winsim::ToHostPath(path);
  if (::mkdir(host.c_str(), 0777) == 0) return kMakeDirectoryOk;
  bool isDirectory = false;
  // Made meanwhile by someone else, or there from the start: both are fine,
  // but only when it is a folder.
  return (errno == EEXIST && HostStatus(host, isDirectory) && isDirectory) ? kMakeDirectoryOk : kMakeDirectoryFailed;
}

int EnsureDirectoryTree(const char* path, int length) {
  if (path == nullptr) return kDirectoryTreeNullPath;
  std::size_t size;
  if (length < 1) {
    size = std::strlen(path);
    if (size == 0) return kDirectoryTreeEmptyPath;
    if (size > static_cast<std::size_t>(kMaxDirectoryTreeLength)) return kDirectoryTreeTooLong;
  } else {
    if (length > kMaxDirectoryTreeLength) return kDirectoryTreeTooLong;
    size = ::strnlen(path, static_cast<std::size_t>(length));  // never read past a terminating zero
    if (size == 0) return kDirectoryTreeEmptyPath;
  }
  std::string tree(path, size);

  bool isDirectory = false;
  if (IsDirectory(tree, isDirectory)) return isDirectory ? kDirectoryTreeOk : kDirectoryTreeIsFile;

  std::vector<std::size_t> separators = ansi_path::SeparatorPositions(tree);
  tree.resize(ansi_path::LengthWithoutTrailingSeparators(tree, separators));
  // Every separator after the leading ones ends a folder to test or make.
  std::size_t leading = 0;
  while (leading < separators.size() && separators[leading] == leading) ++leading;
  for (std::size_t i = leading; i < separators.size() && separators[i] < tree.size(); ++i) {
    const std::string_view prefix(tree.data(), separators[i]);
    if (IsDirectory(prefix, isDirectory)) {
      if (!isDirectory) return kDirectoryTreePrefixIsFile;
    } else if (MakeDirectory(prefix) != kMakeDirectoryOk) {
      return kDirectoryTreePrefixFailed;
    }
  }

  if (IsDirectory(tree, isDirectory)) return isDirectory ? kDirectoryTreeOk : kDirectoryTreeLeafIsFile;
  return MakeDirectory(tree) == kMakeDirectoryOk ? kDirectoryTreeOk : kDirectoryTreeLeafFailed;
}

std::string GetModuleFilePath(HMODULE module) {
  char buffer[600];
  const DWORD length = GetModuleFileNameA(module, buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer) return {};  // a cut path is no path
  return std::string(buffer, length);
}

int RenameFile(std::string_view from, std::string_view to) {
  return std::rename(winsim::ToHostPath(from).c_str(), winsim::ToHostPath(to).c_str()) == 0 ? 0 : -1;
}

bool DeleteFileIfPresent(std::string_view path) {
  if (path.empty()) return false;
  const fs::path host = winsim::ToHostPath(path);
  if (::unlink(host.c_str()) == 0) return true;
  return errno == ENOENT;
}

bool ReadWholeFile(std::string_view path, std::unique_ptr<char[]>& bytes, std::size_t& size) {
  if (path.empty()) return false;
  const fs::path host = winsim::ToHostPath(path);
  const int file = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  struct stat info {};
  if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(file);
    return false;
  }
  const auto length = static_cast<std::size_t>(info.st_size);
  auto buffer = std::make_unique<char[]>(length + 1);  // zero-filled: the content ends in a zero
  std::size_t done = 0;
  while (done < length) {
    const ssize_t got = ::read(file, buffer.get() + done, length - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the file shrank meanwhile: keep what was there
    done += static_cast<std::size_t>(got);
  }
  ::close(file);
  bytes = std::move(buffer);
  size = done;
  return true;
}

bool FileExists(std::string_view path) {
  if (path.empty()) return false;
  return ::access(winsim::ToHostPath(path).c_str(), F_OK) == 0;
}

bool CreateDirectoryIfMissing(std::u16string_view path) {
  if (path.empty()) return false;
  const fs::path host = winsim::ToHostPath(path);
  if (::mkdir(host.c_str(), 0777) == 0) return true;
  bool isDirectory = false;
  return errno == EEXIST && HostStatus(host, isDirectory) && isDirectory;
}
