// FindFirstFileW / FindNextFileW over a snapshot of the folder taken by the
// first call, in Windows' order (case-insensitive by name; "." and ".." first).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "file_info.h"
#include "file_paths.h"
#include "kernel_object.h"
#include "log.h"
#include "text.h"
#include "wildcard.h"
#include "win32/files.h"
#include "win32/kernel.h"
#include "winsim/machine.h"

namespace {

using winsim::detail::Log;
using winsim::detail::ObjectKind;

// The mutex guards the cursor, so two threads sharing a find handle get different entries.
class SearchObject final : public winsim::detail::KernelObject {
 public:
  explicit SearchObject(std::vector<WIN32_FIND_DATAW> entries) : entries_(std::move(entries)) {}
  ObjectKind Kind() const override { return ObjectKind::Find; }

  // Leaves data untouched once the entries run out, and keeps answering false on later calls.
  bool Next(WIN32_FIND_DATAW& data) {
    std::lock_guard lock(mutex_);
    if (next_ >= entries_.size()) return false;
    data = entries_[next_++];
    return true;
  }

 private:
  std::mutex mutex_;
  std::vector<WIN32_FIND_DATAW> entries_;
  std::size_t next_ = 0;
};

// A strict ordering for std::sort: the rank settles the dot entries, and folded names settle the
// rest. Names that differ only in case compare as equal, so their order among themselves is open.
bool OrderedBefore(const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
  const std::u16string_view left(a.cFileName), right(b.cFileName);
  const auto rank = [](std::u16string_view name) { return name == u"." ? 0 : (name == u".." ? 1 : 2); };
  if (rank(left) != rank(right)) return rank(left) < rank(right);
  return winsim::detail::FoldCase(left) < winsim::detail::FoldCase(right);
}

}  // namespace

// Splits the pattern into a folder and a name part, gathers the matches, closes the directory, and
// sorts. The first entry is handed out before the handle exists, so FindNextFileW starts at the
// second.
extern "C" HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
  if (data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  if (pattern == nullptr || *pattern == u'\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const std::u16string_view text(pattern);
  const std::size_t slash = text.find_last_of(u"\\/");
  std::u16string_view folderPart = slash == std::u16string_view::npos ? u"" : text.substr(0, slash + 1);
  // A drive without a slash also counts as the folder: C:*.txt gives C: and *.txt.
  if (folderPart.empty() && text.size() >= 2 && text[1] == u':') folderPart = text.substr(0, 2);
  const std::u16string_view namePattern = text.substr(folderPart.size());
  // A pattern that ends in a slash leaves no name to match.
  if (namePattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const std::filesystem::path folder = folderPart.empty() ? std::filesystem::path(".") : winsim::ToHostPath(folderPart);
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) {
    SetLastError(errno == ENOTDIR || errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  std::vector<WIN32_FIND_DATAW> entries;
  while (const dirent* entry = readdir(directory)) {
    const std::u16string name = winsim::Utf8ToUtf16(entry->d_name);
    if (!winsim::detail::MatchesPattern(namePattern, name)) continue;
    // cFileName holds MAX_PATH units with the terminator, so 259 units is the longest name that
    // fits.
    if (name.size() >= MAX_PATH) {
      Log().warn("FindFirstFileW: skipping a name longer than MAX_PATH in {}", folder.string());
      continue;
    }
    struct stat info {};
    // Flags of 0 follow links, so a link is described by its target's size and times.
    if (fstatat(dirfd(directory), entry->d_name, &info, 0) != 0) continue;  // vanished or a broken link
    const WIN32_FILE_ATTRIBUTE_DATA attributes = winsim::detail::AttributeDataOf(dirfd(directory), entry->d_name, info);
    // Zero-filling supplies the terminator, which name.copy does not write.
    WIN32_FIND_DATAW found{};
    found.dwFileAttributes = attributes.dwFileAttributes;
    found.ftCreationTime = attributes.ftCreationTime;
    found.ftLastAccessTime = attributes.ftLastAccessTime;
    found.ftLastWriteTime = attributes.ftLastWriteTime;
    found.nFileSizeHigh = attributes.nFileSizeHigh;
    found.nFileSizeLow = attributes.nFileSizeLow;
    name.copy(found.cFileName, name.size());
    entries.push_back(found);
  }
  closedir(directory);
  // No handle is made for an empty result, so a SearchObject starts with at least one entry and
  // the first Next succeeds.
  if (entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::sort(entries.begin(), entries.end(), OrderedBefore);
  auto object = std::make_shared<SearchObject>(std::move(entries));
  object->Next(*data);
  return winsim::detail::HandleTable::Instance().Insert(std::move(object));
}

extern "C" BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) {
  const auto object = winsim::detail::FindObject<SearchObject>(find, ObjectKind::Find, "FindNextFileW");
  if (object == nullptr) return FALSE;
  if (data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!object->Next(*data)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL FindClose(HANDLE find) {
  // The kind is checked before removal, so a handle of another kind passed by mistake stays in the
  // table.
  if (winsim::detail::FindObject<SearchObject>(find, ObjectKind::Find, "FindClose") == nullptr) return FALSE;
  winsim::detail::HandleTable::Instance().Remove(find);
  return TRUE;
}
