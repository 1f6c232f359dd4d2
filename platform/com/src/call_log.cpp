#include "call_log.h"

#include <map>
#include <mutex>
#include <vector>

#include "live_counts.h"
#include "log.h"
#include "winsim/com/object.h"
#include "winsim/com_testing.h"

namespace winsim::com::detail {

std::atomic<long> g_liveObjects{0};

void CountObject(int delta) noexcept { g_liveObjects.fetch_add(delta); }

namespace {

struct FaultRule {
  int countdown;
  HRESULT hr;
  bool fromThenOn;
};

std::mutex g_mutex;
std::vector<testing::Call> g_calls;
std::map<std::string, FaultRule> g_faults;

}  // namespace

std::optional<HRESULT> Fault(const char* function) {
  std::lock_guard lock(g_mutex);
  const auto found = g_faults.find(function);
  if (found == g_faults.end()) return std::nullopt;
  FaultRule& rule = found->second;
  if (rule.countdown > 1) {
    --rule.countdown;
    return std::nullopt;
  }
  const HRESULT hr = rule.hr;
  if (!rule.fromThenOn) g_faults.erase(found);
  Log().info("{} fails with {:#010x} (test fault)", function, static_cast<unsigned>(hr));
  return hr;
}

HRESULT Record(const char* function, std::string argument, HRESULT result) {
  std::lock_guard lock(g_mutex);
  g_calls.push_back({function, std::move(argument), result});
  return result;
}

}  // namespace winsim::com::detail

namespace winsim::com::testing {

long LiveBstrCount() { return detail::g_liveBstrs.load(); }
long LiveSafeArrayCount() { return detail::g_liveArrays.load(); }
long LiveObjectCount() { return detail::g_liveObjects.load(); }

std::vector<Call> Calls() {
  std::lock_guard lock(detail::g_mutex);
  return detail::g_calls;
}

void ClearCalls() {
  std::lock_guard lock(detail::g_mutex);
  detail::g_calls.clear();
}

void FailCall(const std::string& function, int nth, HRESULT hr, bool fromThenOn) {
  std::lock_guard lock(detail::g_mutex);
  detail::g_faults[function] = {nth < 1 ? 1 : nth, hr, fromThenOn};
}

void ClearFaults() {
  std::lock_guard lock(detail::g_mutex);
  detail::g_faults.clear();
}

}  // namespace winsim::com::testing
