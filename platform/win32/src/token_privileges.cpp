// The process token and its privileges: enough for the add-in to enable the
// debug privilege and for tests to see it did, or to make any step fail.
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "kernel_object.h"
#include "log.h"
#include "win32/kernel.h"
#include "win32/security.h"
#include "winsim/machine.h"
#include "winsim/token_testing.h"

namespace {

using winsim::detail::Log;

// An open token handle holds nothing but the access it was opened with. The enabled privileges are
// in TokenState, shared by all handles, so a change through one is seen whichever handle is used.
class Token final : public winsim::detail::KernelObject {
 public:
  explicit Token(DWORD access) : access(access) {}
  winsim::detail::ObjectKind Kind() const override { return winsim::detail::ObjectKind::Token; }
  DWORD access;
};

// The privileges the product names, by their LUIDs (as on Windows, small
// numbers of the local system).
const std::map<std::u16string, DWORD>& KnownPrivileges() {
  // Allocated once and never freed, so the reference stays valid while the process is ending.
  static const auto* const known = new std::map<std::u16string, DWORD>{
      {u"SeDebugPrivilege", 20}, {u"SeShutdownPrivilege", 19}, {u"SeBackupPrivilege", 17}};
  return *known;
}

// The mutex guards both containers. It is not recursive, so code that holds it must not call
// Failing.
struct TokenState {
  std::mutex mutex;
  std::set<std::u16string> enabled;
  // The key is the text the functions here pass to Failing, which is their own name, such as
  // "OpenProcessToken".
  std::map<std::string, DWORD> failures;  // step -> error code, once
};

TokenState& State() {
  static auto* const state = new TokenState;
  return *state;
}

// A failure a test asked for, taken once.
bool Failing(const char* step) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  const auto found = state.failures.find(step);
  if (found == state.failures.end()) return false;
  Log().info("{} fails with {} (test control)", step, found->second);
  SetLastError(found->second);
  // Erased last because the log line and the error code still read through the iterator. From the
  // next call on, the step works normally again.
  state.failures.erase(found);
  return true;
}

}  // namespace

extern "C" BOOL OpenProcessToken(HANDLE process, DWORD access, PHANDLE token) {
  if (token == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *token = nullptr;
  // Taken before the process handle is looked at, so a call with an unsuitable handle also uses up
  // the requested failure. The caller's handle is already null by then.
  if (Failing("OpenProcessToken")) return FALSE;
  if (process != GetCurrentProcess()) {
    Log().warn("OpenProcessToken: only the process's own token is modelled");
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  *token = winsim::detail::HandleTable::Instance().Insert(std::make_shared<Token>(access));
  return TRUE;
}

extern "C" BOOL LookupPrivilegeValueW(LPCWSTR system, LPCWSTR name, PLUID luid) {
  if (name == nullptr || luid == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (Failing("LookupPrivilegeValueW")) return FALSE;
  // A null and an empty system name both mean the local system.
  if (system != nullptr && *system != u'\0') {
    Log().warn("LookupPrivilegeValueW: only the local system is modelled");
    SetLastError(ERROR_NO_SUCH_PRIVILEGE);
    return FALSE;
  }
  // The name must match exactly, letter case included. "SeDebugPrivilege" yields a LUID with low
  // part 20 and high part 0.
  const auto found = KnownPrivileges().find(name);
  if (found == KnownPrivileges().end()) {
    Log().warn("LookupPrivilegeValueW: privilege {} is not modelled", winsim::Utf16ToUtf8(name));
    SetLastError(ERROR_NO_SUCH_PRIVILEGE);
    return FALSE;
  }
  *luid = LUID{found->second, 0};
  return TRUE;
}

extern "C" BOOL AdjustTokenPrivileges(HANDLE token, BOOL disableAll, PTOKEN_PRIVILEGES state, DWORD, PTOKEN_PRIVILEGES previous,
                                      LPDWORD returnBytes) {
  const auto object = winsim::detail::FindObject<Token>(token, winsim::detail::ObjectKind::Token, "AdjustTokenPrivileges");
  if (object == nullptr) return FALSE;
  // The right is fixed when the token is opened: a handle opened without TOKEN_ADJUST_PRIVILEGES
  // is refused here, before a requested failure is used up.
  if ((object->access & TOKEN_ADJUST_PRIVILEGES) == 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Neither output is written, so the caller must not read them after the call.
  if (previous != nullptr || returnBytes != nullptr) Log().info("AdjustTokenPrivileges: the previous state is not reported");
  // Has to come before the lock below, since Failing locks the same mutex.
  if (Failing("AdjustTokenPrivileges")) return FALSE;
  auto& tokenState = State();
  std::lock_guard lock(tokenState.mutex);
  // Disabling all wins over the list, which is then not read. With neither given, nothing changes
  // and the call succeeds.
  if (disableAll) {
    tokenState.enabled.clear();
  } else if (state != nullptr) {
    for (DWORD i = 0; i < state->PrivilegeCount; ++i) {
      const LUID_AND_ATTRIBUTES& entry = state->Privileges[i];
      // Searches the table backwards, from LUID to name. An entry with low part 20, high part 0
      // and SE_PRIVILEGE_ENABLED adds "SeDebugPrivilege"; without that attribute it removes the
      // name.
      for (const auto& [name, luid] : KnownPrivileges()) {
        if (luid != entry.Luid.LowPart || entry.Luid.HighPart != 0) continue;
        if ((entry.Attributes & SE_PRIVILEGE_ENABLED) != 0)
          tokenState.enabled.insert(name);
        else
          tokenState.enabled.erase(name);
      }
    }
  }
  // Callers of this API look at the last error even after TRUE, because Windows reports a partial
  // assignment that way; an old error left standing would mislead them.
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

namespace winsim::testing {

// A copy in name order, taken under the lock, so later changes do not reach the caller's list.
std::vector<std::u16string> EnabledPrivileges() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return {state.enabled.begin(), state.enabled.end()};
}

// `step` must be spelled as the function that is to fail. Asking twice before the failure is taken
// keeps only the newer error code.
void FailTokenStep(const std::string& step, DWORD error) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.failures[step] = error;
}

// Drops requested failures that were never taken as well, so they cannot reach the next test. Open
// tokens keep their access.
void ResetTokenPrivileges() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.enabled.clear();
  state.failures.clear();
}

}  // namespace winsim::testing
