#include "entry_log.h"

#include "log.h"
#include "win32/resources.h"
#include "winsim/call_recorder.h"

namespace winsim::resources {
namespace {

CallRecorder<testing::Call, DWORD>& Recorder() {
  static CallRecorder<testing::Call, DWORD> recorder;
  return recorder;
}

}  // namespace

std::optional<DWORD> PlannedFault(const char* function) {
  const auto code = Recorder().Fault(function);
  if (code) Log().warn("{} fails with {} (test fault)", function, *code);
  return code;
}

void Record(testing::Call call) { Recorder().Record(std::move(call)); }

std::u16string NameText(LPCWSTR name) {
  if (name == nullptr) return {};
  if (IS_INTRESOURCE(name)) {
    const std::string digits = "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return std::u16string(digits.begin(), digits.end());
  }
  return std::u16string(name);
}

std::vector<testing::Call> testing::Calls() { return Recorder().Calls(); }

std::vector<testing::Call> testing::CallsOf(const std::string& function) { return Recorder().CallsOf(function); }

void testing::ClearCalls() { Recorder().ClearCalls(); }

void testing::FailCall(const std::string& function, int nth, DWORD code, bool fromThenOn) {
  Recorder().FailCall(function, nth, code, fromThenOn);
}

void testing::ClearFaults() { Recorder().ClearFaults(); }

}  // namespace winsim::resources
