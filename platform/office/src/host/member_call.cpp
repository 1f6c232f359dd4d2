/*
 * Runs the body of an object-model member, turns its exceptions into an HRESULT with error
 * information, and logs the call for tests. Member first looks for a planned fault, which takes
 * the place of the body, and records the outcome either way. The log, the faults and the error
 * source are shared by the process, so tests clear the first two between cases.
 */
#include "office/host/member_call.h"

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "package/office_log.h"
#include "package/utf.h"
#include "office/testing/host_testing.h"
#include "winsim/com/guard.h"

namespace winsim::office {
namespace {

struct FaultRule {
  int countdown;
  HRESULT hr;
  bool fromThenOn;
};

// Guards the log and the faults. It is taken for each access and not held while a body runs, so
// one member can call another without a deadlock.
std::mutex g_mutex;
std::vector<testing::Call> g_calls;
// The transparent comparison lets a string_view be looked up without building a string.
std::map<std::string, FaultRule, std::less<>> g_faults;
std::atomic<HostKind> g_errorSource{HostKind::Word};

std::optional<HRESULT> PlannedFault(std::string_view member) {
  std::lock_guard lock(g_mutex);
  const auto found = g_faults.find(member);
  if (found == g_faults.end()) return std::nullopt;
  FaultRule& rule = found->second;
  // Set to fail at the third call, a rule counts 3, 2, 1 over the first two calls and fails the
  // third. It is then erased, unless fromThenOn keeps it at 1, where each later call fails as
  // well.
  if (rule.countdown > 1) {
    --rule.countdown;
    return std::nullopt;
  }
  const HRESULT hr = rule.hr;
  if (!rule.fromThenOn) g_faults.erase(found);
  return hr;
}

void Record(std::string_view member, std::initializer_list<std::string> arguments, HRESULT result) {
  std::lock_guard lock(g_mutex);
  g_calls.push_back({std::string(member), std::vector<std::string>(arguments), result, std::this_thread::get_id()});
}

}  // namespace

// Meant for use inside a body run by Member, which catches the exception; elsewhere nothing here
// would catch it.
void Raise(HRESULT hr, std::u16string description) { throw HostError{hr, std::move(description)}; }

void SetErrorSource(HostKind kind) { g_errorSource.store(kind); }

std::string ArgumentText(const VARIANT& value) {
  const VARIANT* v = &value;
  // Script callers often pass a variant by reference; one level is followed, so the log shows the
  // value.
  if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal != nullptr) v = v->pvarVal;
  switch (v->vt) {
    case VT_EMPTY: return "empty";
    // An optional argument left out arrives as this error code, not as VT_EMPTY.
    case VT_ERROR: return v->scode == DISP_E_PARAMNOTFOUND ? "missing" : fmt::format("error {:#010x}", static_cast<unsigned>(v->scode));
    case VT_I2: return std::to_string(v->iVal);
    case VT_I4: return std::to_string(v->lVal);
    case VT_R4: return ArgumentText(static_cast<double>(v->fltVal));
    case VT_R8: return ArgumentText(v->dblVal);
    case VT_BOOL: return v->boolVal != VARIANT_FALSE ? "true" : "false";
    // A null BSTR is a valid empty string and is logged as a pair of quotes.
    case VT_BSTR: return ArgumentText(std::u16string_view(v->bstrVal == nullptr ? u"" : v->bstrVal, SysStringLen(v->bstrVal)));
    case VT_DISPATCH:
    case VT_UNKNOWN: return v->punkVal == nullptr ? "nothing" : "object";
    case VT_BYREF | VT_BOOL: return v->pboolVal != nullptr && *v->pboolVal != VARIANT_FALSE ? "&true" : "&false";
    default: return fmt::format("vt {}", static_cast<unsigned>(v->vt));
  }
}

// The quotes tell the text "true" from the boolean true in the log.
std::string ArgumentText(std::u16string_view text) { return '"' + detail::Utf8(text) + '"'; }

std::string ArgumentText(double value) { return fmt::format("{}", value); }

std::string ArgumentText(long value) { return std::to_string(value); }

HRESULT Member(std::string_view member, std::initializer_list<std::string> arguments,
               const std::function<HRESULT()>& body) noexcept {
  const std::u16string_view source = HostName(g_errorSource.load());
  HRESULT result = S_OK;
  // On a planned fault the body does not run at all, so the member has no effect.
  if (const std::optional<HRESULT> fault = PlannedFault(member)) {
    Log().info("{} fails with {:#010x} (test fault)", member, static_cast<unsigned>(*fault));
    result = com::ReportError(*fault, source, u"test fault");
  } else {
    result = com::Guard(source, [&]() -> HRESULT {
      try {
        return body();
      } catch (const HostError& error) {
        return com::ReportError(error.hr, source, error.description);
      }
    });
  }
  try {
    // Recorded after the body, so members called from within it stand before this one in the log.
    Record(member, arguments, result);
  } catch (...) {
    // The call log is a test aid: running out of memory for it must not change the answer.
  }
  return result;
}

}  // namespace winsim::office

namespace winsim::office::testing {

std::vector<Call> Calls() {
  std::lock_guard lock(g_mutex);
  // Returns a copy made under the lock, so later calls do not change what the test holds.
  return g_calls;
}

void ClearCalls() {
  std::lock_guard lock(g_mutex);
  g_calls.clear();
}

void FailCall(const std::string& member, int nth, HRESULT hr, bool fromThenOn) {
  std::lock_guard lock(g_mutex);
  // Counting starts at the next call, not at those already logged. A new rule replaces an earlier
  // one for the same member, and nth below 1 means the next call.
  g_faults[member] = {nth < 1 ? 1 : nth, hr, fromThenOn};
}

void ClearFaults() {
  std::lock_guard lock(g_mutex);
  g_faults.clear();
}

}  // namespace winsim::office::testing
