// The simulated machine's folder and the mapping between Windows paths and
// host paths.
#include "winsim/machine.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>

#include "ansi_codec.h"
#include "log.h"
#include "text.h"

namespace winsim {

namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char LowerDrive(char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

// Drive C always exists on a Windows machine; other drives (USB keys) only
// when something made them.
void EnsureSystemDrive(const std::filesystem::path& drive) {
  static std::mutex mutex;
  static std::set<std::filesystem::path> made;
  std::lock_guard lock(mutex);
  // Each folder is handled once per process. If the machine root changes, the path differs and the
  // new folder is made as well.
  if (made.count(drive) != 0) return;
  std::error_code error;
  std::filesystem::create_directories(drive, error);
  if (error) detail::Log().warn("cannot create the system drive {}: {}", drive.string(), error.message());
  // Recorded even after a failure, so the warning appears once and the creation is not tried
  // again.
  made.insert(drive);
}

// Turns a Windows path in UTF-8 into a host path: C:\Users\a.txt becomes drive_c/Users/a.txt under
// the machine root. Backslashes are changed first, which is why the long-path prefix is matched
// with forward slashes.
std::filesystem::path MapUtf8(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  // "\\?\C:\..." long-path prefix: the rest is an ordinary path.
  if (path.rfind("//?/", 0) == 0) path.erase(0, 4);
  if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':') {
    const char drive = LowerDrive(path[0]);
    const std::filesystem::path driveFolder = MachineRoot() / (std::string("drive_") + drive);
    if (drive == 'c') EnsureSystemDrive(driveFolder);
    // Leading slashes must go, because appending an absolute path with operator/ would replace
    // driveFolder altogether. As a result C:a.txt and C:\a.txt map to the same file.
    std::string rest = path.substr(2);
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    return rest.empty() ? driveFolder : driveFolder / rest;
  }
  // A path without a drive letter changes only in its slashes (and a dropped long-path prefix), so
  // a relative path stays relative to the host's working directory.
  return path;
}

}  // namespace

std::filesystem::path MachineRoot() {
  // Read on each call, so a change of the variable takes effect at once. An empty value counts as
  // unset.
  if (const char* root = std::getenv("WINSIM_ROOT"); root != nullptr && *root != '\0') return root;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "/tmp") / ".local/share/winsim";
}

std::filesystem::path ToHostPath(std::u16string_view windowsPath) {
  std::string utf8;
  detail::EncodeUtf8(windowsPath, utf8);
  return MapUtf8(std::move(utf8));
}

std::filesystem::path ToHostPath(std::string_view ansiPath) {
  // Decode first: a GBK trail byte may be 0x5C, which is not a separator.
  std::u16string wide;
  detail::DecodeAnsi(ansiPath, false, wide);
  return ToHostPath(std::u16string_view(wide));
}

std::u16string FromHostPath(const std::filesystem::path& hostPath) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(hostPath, error);
  if (error) absolute = hostPath;
  absolute = absolute.lexically_normal();
  const auto tryRoot = [&](const std::filesystem::path& root) -> std::optional<std::u16string> {
    const std::filesystem::path relative = absolute.lexically_relative(root);
    // The comparison is on text alone. A leading ".." means the path lies outside this root.
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    auto part = relative.begin();
    const std::string first = part->string();
    // Seven characters are "drive_" plus one letter; other folders directly under the root belong
    // to no drive.
    if (first.size() != 7 || first.rfind("drive_", 0) != 0 || !IsDriveLetter(first[6])) return std::nullopt;
    std::string windows;
    windows += static_cast<char>(first[6] >= 'a' ? first[6] - 'a' + 'A' : first[6]);
    windows += ":\\";
    bool firstPart = true;
    for (++part; part != relative.end(); ++part) {
      // A trailing slash shows up as an empty last part, which would otherwise add a stray
      // backslash.
      if (part->empty() || *part == ".") continue;
      if (!firstPart) windows += '\\';
      windows += part->string();
      firstPart = false;
    }
    return Utf8ToUtf16(windows);
  };
  const std::filesystem::path root = std::filesystem::absolute(MachineRoot(), error).lexically_normal();
  if (auto mapped = tryRoot(root)) return *mapped;
  // The path may have had its symbolic links resolved while the root has not, so a second try uses
  // the resolved root.
  const std::filesystem::path canonicalRoot = std::filesystem::weakly_canonical(root, error);
  if (!error && canonicalRoot != root) {
    if (auto mapped = tryRoot(canonicalRoot)) return *mapped;
  }
  // Outside the drives the path is answered as it was given, not in its absolute form.
  return Utf8ToUtf16(hostPath.string());
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  detail::DecodeUtf8(utf8, false, out);
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  detail::EncodeUtf8(utf16, out);
  return out;
}

}  // namespace winsim
