#include "VersionCalls.h"

#include "winsim/call_recorder.h"

namespace winsim::version {
namespace {

CallRecorder<testing::Call, DWORD>& Recorder() {
  static CallRecorder<testing::Call, DWORD> recorder;
  return recorder;
}

}  // namespace

std::optional<DWORD> detail::PlannedFault(const char* function) { return Recorder().Fault(function); }

void detail::Record(testing::Call call) { Recorder().Record(std::move(call)); }

std::vector<testing::Call> testing::Calls() { return Recorder().Calls(); }

std::vector<testing::Call> testing::CallsOf(const std::string& function) { return Recorder().CallsOf(function); }

void testing::ClearCalls() { Recorder().ClearCalls(); }

void testing::FailCall(const std::string& function, int nth, DWORD code, bool fromThenOn) {
  Recorder().FailCall(function, nth, code, fromThenOn);
}

void testing::ClearFaults() { Recorder().ClearFaults(); }

}  // namespace winsim::version
