/*
 * Holds the process-wide test bookkeeping for COM: the live object counter and one recorder of
 * calls and injected faults. The detail functions feed and query it from the implementation side,
 * while the testing functions let a test read, arm and reset the same state.
 */
#include "call_log.h"

#include <utility>
#include <vector>

#include "live_counts.h"
#include "log.h"
#include "winsim/call_recorder.h"
#include "winsim/com/object.h"
#include "winsim/com_testing.h"

namespace winsim::com::detail {

std::atomic<long> g_liveObjects{0};

void CountObject(int delta) noexcept { g_liveObjects.fetch_add(delta); }

namespace {

winsim::CallRecorder<testing::Call, HRESULT>& Recorder() {
  // Constructed on first use, so it is ready however early the first logged call comes.
  static winsim::CallRecorder<testing::Call, HRESULT> recorder;
  return recorder;
}

}  // namespace

std::optional<HRESULT> Fault(const char* function) {
  const auto hr = Recorder().Fault(function);
  if (hr) Log().info("{} fails with {:#010x} (test fault)", function, static_cast<unsigned>(*hr));
  return hr;
}

// Hands result back unchanged, so a function can log and return in one statement.
HRESULT Record(const char* function, std::string argument, HRESULT result) {
  Recorder().Record({function, std::move(argument), result});
  return result;
}

}  // namespace winsim::com::detail

namespace winsim::com::testing {

long LiveBstrCount() { return detail::g_liveBstrs.load(); }
long LiveSafeArrayCount() { return detail::g_liveArrays.load(); }
long LiveObjectCount() { return detail::g_liveObjects.load(); }

std::vector<Call> Calls() { return detail::Recorder().Calls(); }

void ClearCalls() { detail::Recorder().ClearCalls(); }

void FailCall(const std::string& function, int nth, HRESULT hr, bool fromThenOn) {
  detail::Recorder().FailCall(function, nth, hr, fromThenOn);
}

void ClearFaults() { detail::Recorder().ClearFaults(); }

}  // namespace winsim::com::testing
