#include "entry_log.h"

#include "gdi_log.h"
#include "winsim/call_recorder.h"

namespace winsim::gdi {
namespace {

CallRecorder<testing::Call, long>& Recorder() {
  static CallRecorder<testing::Call, long> recorder;
  return recorder;
}

}  // namespace

std::optional<long> PlannedFault(const char* function) {
  const auto code = Recorder().Fault(function);
  if (code) Log().warn("{} fails with {:#x} (test fault)", function, *code);
  return code;
}

void Record(testing::Call call) { Recorder().Record(std::move(call)); }

std::vector<testing::Call> testing::Calls() { return Recorder().Calls(); }

std::vector<testing::Call> testing::CallsOf(const std::string& function) { return Recorder().CallsOf(function); }

void testing::ClearCalls() { Recorder().ClearCalls(); }

void testing::FailCall(const std::string& function, int nth, long code, bool fromThenOn) {
  Recorder().FailCall(function, nth, code, fromThenOn);
}

void testing::ClearFaults() { Recorder().ClearFaults(); }

}  // namespace winsim::gdi
