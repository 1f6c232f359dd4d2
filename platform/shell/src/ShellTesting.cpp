#include <set>

#include <spdlog/sinks/stdout_sinks.h>

#include "ShellState.h"
#include "winsim/machine.h"

namespace winsim::shell::detail {

spdlog::logger& Log() {
  static auto logger = std::make_shared<spdlog::logger>("winsim.shell", std::make_shared<spdlog::sinks::stderr_sink_mt>());
  return *logger;
}

State& GlobalState() {
  static State state;
  return state;
}

namespace {
std::mutex g_handleMutex;
std::set<HandleBase*>& Handles() {
  static std::set<HandleBase*> handles;
  return handles;
}
}  // namespace

HANDLE Register(std::unique_ptr<HandleBase> object) {
  std::lock_guard lock(g_handleMutex);
  HandleBase* raw = object.release();
  Handles().insert(raw);
  return raw;
}

HandleBase* Lookup(HANDLE handle, HandleKind kind) {
  std::lock_guard lock(g_handleMutex);
  auto* candidate = static_cast<HandleBase*>(handle);
  if (Handles().count(candidate) == 0 || candidate->kind != kind) {
    Log().error("not a shell handle of the expected kind: {}", handle);
    return nullptr;
  }
  return candidate;
}

bool Release(HANDLE handle) {
  std::lock_guard lock(g_handleMutex);
  auto* candidate = static_cast<HandleBase*>(handle);
  if (Handles().erase(candidate) == 0) {
    Log().error("CloseShellHandle: unknown handle {}", handle);
    return false;
  }
  delete candidate;
  return true;
}

std::string HostPath(const std::u16string& path) { return winsim::ToHostPath(std::u16string_view(path)).string(); }

}  // namespace winsim::shell::detail

namespace winsim::shell::testing {

void SetWindowsVersion(DWORD major, DWORD minor) {
  auto& state = detail::GlobalState();
  std::lock_guard lock(state.mutex);
  state.major = major;
  state.minor = minor;
}

void SetUserIsAdmin(bool admin) {
  auto& state = detail::GlobalState();
  std::lock_guard lock(state.mutex);
  state.admin = admin;
}

std::vector<ShellExecuteCall> ShellExecuteCalls() {
  auto& state = detail::GlobalState();
  std::lock_guard lock(state.mutex);
  return state.calls;
}

void ClearShellExecuteCalls() {
  auto& state = detail::GlobalState();
  std::lock_guard lock(state.mutex);
  state.calls.clear();
}

}  // namespace winsim::shell::testing

extern "C" BOOL CloseShellHandle(HANDLE handle) {
  if (handle == nullptr) return FALSE;
  return winsim::shell::detail::Release(handle) ? TRUE : FALSE;
}
