#include "call_log.h"

#include "log.h"
#include "winsim/call_recorder.h"

namespace winsim {
namespace {

CallRecorder<testing::Call, DWORD>& Recorder() {
  // Never destroyed: modules unloaded late in the process still log.
  static auto* recorder = new CallRecorder<testing::Call, DWORD>();
  return *recorder;
}

}  // namespace

std::optional<DWORD> detail::PlannedFault(const char* function) {
  const auto code = Recorder().Fault(function);
  if (code) detail::Log().warn("{} fails with {} (test fault)", function, *code);
  return code;
}

void detail::RecordCall(testing::Call call) { Recorder().Record(std::move(call)); }

std::vector<testing::Call> testing::Calls() { return Recorder().Calls(); }

std::vector<testing::Call> testing::CallsOf(const std::string& function) { return Recorder().CallsOf(function); }

void testing::ClearCalls() { Recorder().ClearCalls(); }

void testing::FailCall(const std::string& function, int nth, DWORD code, bool fromThenOn) {
  Recorder().FailCall(function, nth, code, fromThenOn);
}

void testing::ClearFaults() { Recorder().ClearFaults(); }

}  // namespace winsim
