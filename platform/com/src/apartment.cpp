/*
 * Counts COM initialization per thread and keeps the in-process servers that COM has loaded. A
 * thread's first CoInitializeEx and its last CoUninitialize move a process-wide thread count, and
 * when that count falls to zero the servers are freed. In between, ServerModule loads servers on
 * demand and the CoFreeUnused functions drop those that report themselves idle. The server map and
 * the thread count share one mutex; the nesting count is thread-local and needs none.
 */
#include "apartment.h"

#include <map>
#include <mutex>

#include "call_log.h"
#include "log.h"
#include "objbase.h"
#include "win32/module.h"
#include "winsim/com_testing.h"
#include "winsim/machine.h"

namespace winsim::com::detail {
namespace {

thread_local int t_initCount = 0;
// Recursive because servers are loaded, asked and freed while it is held: server code that calls
// back into COM on the same thread must be able to lock it again.
std::recursive_mutex g_mutex;
int g_initializedThreads = 0;

// Path as registered -> module. A module that cannot really be unmapped
// (linked with -z nodelete) still leaves this map when freed.
std::map<std::u16string, HMODULE>& Servers() {
  // Allocated once and not deleted, so calls made during static destruction still find a live map.
  static auto* const servers = new std::map<std::u16string, HMODULE>();
  return *servers;
}

}  // namespace

bool ThreadInitialized() { return t_initCount > 0; }

HMODULE ServerModule(const std::u16string& path, HRESULT& failure) {
  std::lock_guard lock(g_mutex);
  auto& servers = Servers();
  // The key is the exact string, so two spellings of one file make two entries.
  if (const auto found = servers.find(path); found != servers.end()) return found->second;
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) {
    Log().warn("in-process server {} does not load", Utf16ToUtf8(path));
    // Written only on this path; a caller looks at failure only after a null return.
    failure = CO_E_DLLNOTFOUND;
    return nullptr;
  }
  servers.emplace(path, module);
  return module;
}

void FreeUnusedServers() {
  std::lock_guard lock(g_mutex);
  auto& servers = Servers();
  for (auto it = servers.begin(); it != servers.end();) {
    auto canUnload = reinterpret_cast<DllCanUnloadNowFunction>(GetProcAddress(it->second, "DllCanUnloadNow"));
    // A server without the entry can never tell it is idle: it stays.
    if (canUnload == nullptr || canUnload() != S_OK) {
      ++it;
      continue;
    }
    FreeLibrary(it->second);
    it = servers.erase(it);
  }
}

void FreeAllServers() {
  std::lock_guard lock(g_mutex);
  // Does not ask DllCanUnloadNow, unlike FreeUnusedServers.
  for (const auto& [path, module] : Servers()) FreeLibrary(module);
  Servers().clear();
}

}  // namespace winsim::com::detail

namespace winsim::com::testing {

bool IsServerLoaded(const std::filesystem::path& file) {
  std::lock_guard lock(detail::g_mutex);
  std::error_code error;
  for (const auto& [path, module] : detail::Servers()) {
    const std::filesystem::path host = winsim::ToHostPath(std::u16string_view(path));
    // The error_code overload makes a file that does not exist count as no match instead of
    // throwing.
    if (host == file || std::filesystem::equivalent(host, file, error)) return true;
  }
  return false;
}

std::size_t LoadedServerCount() {
  std::lock_guard lock(detail::g_mutex);
  return detail::Servers().size();
}

}  // namespace winsim::com::testing

extern "C" HRESULT CoInitializeEx(void*, DWORD coInit) {
  if ((coInit & COINIT_APARTMENTTHREADED) == 0)
    winsim::com::detail::Log().info("CoInitializeEx: a multithreaded apartment is treated as a single-threaded one");
  // A nested call still counts and needs its own CoUninitialize: two calls return S_OK then
  // S_FALSE, and only the second CoUninitialize takes the thread out of g_initializedThreads.
  if (winsim::com::detail::t_initCount++ > 0) return S_FALSE;
  std::lock_guard lock(winsim::com::detail::g_mutex);
  ++winsim::com::detail::g_initializedThreads;
  return S_OK;
}

extern "C" HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

extern "C" void CoUninitialize() {
  using namespace winsim::com::detail;
  if (t_initCount == 0) {
    Log().warn("CoUninitialize without CoInitializeEx on this thread");
    return;
  }
  if (--t_initCount > 0) return;
  bool last = false;
  {
    std::lock_guard lock(g_mutex);
    last = --g_initializedThreads == 0;
  }
  if (last) FreeAllServers();
}

extern "C" void CoFreeUnusedLibraries() { winsim::com::detail::FreeUnusedServers(); }

extern "C" void CoFreeUnusedLibrariesEx(DWORD, DWORD) { winsim::com::detail::FreeUnusedServers(); }
