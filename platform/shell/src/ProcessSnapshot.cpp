// A process snapshot lists the running programs of this simulated machine:
// those whose WINSIM_ROOT is ours. Programs of other machines (other tests
// running beside this one) are not seen.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "ShellState.h"
#include "winsim/machine.h"

namespace detail = winsim::shell::detail;

namespace {

// The two empty answers differ: nullopt means the environment could not be opened, while an empty
// string means it holds no WINSIM_ROOT entry. The latter still matches a caller that has no
// WINSIM_ROOT itself.
std::optional<std::string> MachineOf(const std::filesystem::path& procDir) {
  std::ifstream in(procDir / "environ", std::ios::binary);
  if (!in) return std::nullopt;
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static const std::string key = "WINSIM_ROOT=";
  std::size_t pos = 0;
  while (pos < all.size()) {
    const std::size_t end = all.find('\0', pos);
    // Entries are separated by zero bytes, and the last one may lack its zero. In "A=1", zero,
    // "WINSIM_ROOT=/t" the first entry ends at 3, the next starts at 4, and cutting the 12
    // characters of the key leaves "/t".
    const std::string_view entry(all.data() + pos, (end == std::string::npos ? all.size() : end) - pos);
    if (entry.substr(0, key.size()) == key) return std::string(entry.substr(key.size()));
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return std::string();
}

DWORD ParentOf(const std::filesystem::path& procDir) {
  std::ifstream in(procDir / "stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The program name stands in parentheses and may itself contain spaces or a ')', so the fields
  // are read from after the last one. "7 (a) b) S 3" gives state S and parent 3. An unreadable or
  // malformed line gives parent 0.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  char state = 0;
  unsigned long parent = 0;
  if (std::sscanf(stat.c_str() + close + 1, " %c %lu", &state, &parent) != 2) return 0;
  return static_cast<DWORD>(parent);
}

}  // namespace

extern "C" HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
  if ((flags & TH32CS_SNAPPROCESS) == 0) {
    detail::Log().error("CreateToolhelp32Snapshot: only process snapshots are modelled (flags {:#x})", flags);
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const char* ownRoot = std::getenv("WINSIM_ROOT");
  const std::string machine = ownRoot ? ownRoot : "";
  auto snapshot = std::make_unique<detail::SnapshotHandle>();
  std::error_code error;
  // With the error code passed in, a /proc that cannot be opened makes the loop run zero times,
  // and the caller gets an empty snapshot instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Only the all-digit folders of /proc are processes; this also guarantees that stoul below
    // gets nothing but digits.
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    const auto root = MachineOf(entry.path());
    if (!root || *root != machine) continue;
    std::error_code linkError;
    std::string exe = std::filesystem::read_symlink(entry.path() / "exe", linkError).filename().string();
    if (linkError || exe.empty()) continue;  // ended, or not ours to look at
    // Linux adds this suffix to the link of a program whose file was removed while it runs. It is
    // cut so that the name still compares equal: "tool (deleted)" becomes "tool". A name made up
    // of the suffix alone is kept.
    static const std::string deleted = " (deleted)";
    if (exe.size() > deleted.size() && exe.ends_with(deleted)) exe.resize(exe.size() - deleted.size());
    PROCESSENTRY32W item{};
    item.dwSize = sizeof item;
    item.th32ProcessID = static_cast<DWORD>(std::stoul(name));
    item.th32ParentProcessID = ParentOf(entry.path());
    // A fixed value; the threads are not counted.
    item.cntThreads = 1;
    const std::u16string wide = winsim::Utf8ToUtf16(exe);
    // Longer names are cut so that the terminating zero still fits into szExeFile.
    const std::size_t count = std::min<std::size_t>(wide.size(), MAX_PATH - 1);
    std::copy_n(wide.begin(), count, item.szExeFile);
    item.szExeFile[count] = 0;
    snapshot->entries.push_back(item);
  }
  // The order of a directory listing is not guaranteed; sorting by id makes the walk repeatable.
  std::sort(snapshot->entries.begin(), snapshot->entries.end(),
            [](const PROCESSENTRY32W& a, const PROCESSENTRY32W& b) { return a.th32ProcessID < b.th32ProcessID; });
  return detail::Register(std::move(snapshot));
}

namespace {
// The position lives in the snapshot object, so all users of one handle share it: Process32FirstW
// rewinds it and Process32NextW goes on from there. The caller must set dwSize before the call, or
// the entry is refused.
BOOL NextEntry(HANDLE handle, PROCESSENTRY32W* entry, bool restart) {
  auto* snapshot = static_cast<detail::SnapshotHandle*>(detail::Lookup(handle, detail::HandleKind::Snapshot));
  if (snapshot == nullptr || entry == nullptr || entry->dwSize != sizeof(PROCESSENTRY32W)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (restart) snapshot->next = 0;
  // Also reached at once for an empty snapshot. The position does not move here, so further calls
  // keep failing until a restart.
  if (snapshot->next >= snapshot->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *entry = snapshot->entries[snapshot->next++];
  return TRUE;
}
}  // namespace

extern "C" BOOL Process32FirstW(HANDLE snapshot, PROCESSENTRY32W* entry) { return NextEntry(snapshot, entry, true); }
extern "C" BOOL Process32NextW(HANDLE snapshot, PROCESSENTRY32W* entry) { return NextEntry(snapshot, entry, false); }
