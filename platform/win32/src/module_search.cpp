#include "module_search.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <system_error>

namespace winsim::detail {

namespace {

std::mutex g_mutex;
std::optional<std::filesystem::path> g_dllDirectory;

std::optional<std::filesystem::path> FindInFolder(const std::filesystem::path& folder, const std::string& fileName) {
  const std::filesystem::path exact = folder / fileName;
  struct stat info {};
  if (stat(exact.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return exact;
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) return std::nullopt;
  std::optional<std::filesystem::path> found;
  while (const dirent* entry = readdir(directory)) {
    if (strcasecmp(entry->d_name, fileName.c_str()) == 0) {
      found = folder / entry->d_name;
      break;
    }
  }
  closedir(directory);
  return found;
}

}  // namespace

void SetDllDirectory(std::optional<std::filesystem::path> folder) {
  if (folder) {
    // Kept absolute: a later change of the current directory does not move it.
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(*folder, error);
    if (!error) folder = absolute.lexically_normal();
  }
  std::lock_guard lock(g_mutex);
  g_dllDirectory = std::move(folder);
}

std::optional<std::filesystem::path> SearchModule(const std::string& fileName) {
  std::optional<std::filesystem::path> dllDirectory;
  {
    std::lock_guard lock(g_mutex);
    dllDirectory = g_dllDirectory;
  }
  if (dllDirectory) {
    if (auto found = FindInFolder(*dllDirectory, fileName)) return found;
  }
  return FindInFolder(ProgramPath().parent_path(), fileName);
}

std::filesystem::path ProgramPath() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

}  // namespace winsim::detail
