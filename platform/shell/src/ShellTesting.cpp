/*
 * Keeps the process-wide state behind the shell entries: the logger, the version and administrator
 * answers, the call recorder and the set of live handles. The entries ask PlannedFault and report
 * through Record, while the test controls read and steer the same recorder. Handles pass through
 * Register, Lookup and Release, and being in the set is what makes one valid.
 */
#include <set>

#include <spdlog/sinks/stdout_sinks.h>

#include "ShellState.h"
#include "winsim/machine.h"

namespace winsim::shell::detail {

spdlog::logger& Log() {
  static auto logger = std::make_shared<spdlog::logger>("winsim.shell", std::make_shared<spdlog::sinks::stderr_sink_mt>());
  return *logger;
}

// Built on first use, so it is ready even when called during static initialisation.
State& GlobalState() {
  static State state;
  return state;
}

namespace {
winsim::CallRecorder<testing::Call, DWORD>& Recorder() {
  static winsim::CallRecorder<testing::Call, DWORD> recorder;
  return recorder;
}

// Guards the set, not the objects in it. Lookup returns a plain pointer after unlocking, so a
// handle must not be closed while another thread still works with it.
std::mutex g_handleMutex;
std::set<HandleBase*>& Handles() {
  static std::set<HandleBase*> handles;
  return handles;
}
}  // namespace

std::optional<DWORD> PlannedFault(const char* function) {
  const auto code = Recorder().Fault(function);
  if (code) Log().warn("{} fails with {:#x} (test fault)", function, *code);
  return code;
}

void Record(testing::Call call) { Recorder().Record(std::move(call)); }

// Takes over ownership until Release deletes the object. The handle is the HandleBase pointer
// itself, not one to the derived type, because Lookup and Release cast it straight back to
// HandleBase.
HANDLE Register(std::unique_ptr<HandleBase> object) {
  std::lock_guard lock(g_handleMutex);
  HandleBase* raw = object.release();
  Handles().insert(raw);
  return raw;
}

HandleBase* Lookup(HANDLE handle, HandleKind kind) {
  std::lock_guard lock(g_handleMutex);
  auto* candidate = static_cast<HandleBase*>(handle);
  // Membership is tested before the kind is read, so a foreign or already closed pointer is never
  // dereferenced.
  if (Handles().count(candidate) == 0 || candidate->kind != kind) {
    Log().error("not a shell handle of the expected kind: {}", handle);
    return nullptr;
  }
  return candidate;
}

bool Release(HANDLE handle) {
  std::lock_guard lock(g_handleMutex);
  auto* candidate = static_cast<HandleBase*>(handle);
  // Closing a handle twice finds nothing to erase the second time and returns false, so the object
  // is deleted only once.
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

// Both numbers change under one lock, so GetVersionExW cannot see a new major with an old minor.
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

std::vector<Call> Calls() { return detail::Recorder().Calls(); }

std::vector<Call> CallsOf(const std::string& function) { return detail::Recorder().CallsOf(function); }

void ClearCalls() { detail::Recorder().ClearCalls(); }

void FailCall(const std::string& function, int nth, DWORD code, bool fromThenOn) {
  detail::Recorder().FailCall(function, nth, code, fromThenOn);
}

void ClearFaults() { detail::Recorder().ClearFaults(); }

}  // namespace winsim::shell::testing

extern "C" BOOL CloseShellHandle(HANDLE handle) {
  if (handle == nullptr) return FALSE;
  return winsim::shell::detail::Release(handle) ? TRUE : FALSE;
}
