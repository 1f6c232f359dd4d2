/*
 * Joins the tests' controls to the card's entries. A test plans faults in the shared recorder; an
 * entry asks PlannedFault before doing its work and passes its result through Answered, which the
 * tests later read back as calls. Session counts and the signing nonce go to CardState instead.
 */
#include "sdf/testing.h"

#include "CardLog.h"
#include "CardState.h"
#include "winsim/call_recorder.h"

#define SWSDS_EXPORT __attribute__((visibility("default")))

namespace swsds {

namespace {
winsim::CallRecorder<sdf::testing::Call, int>& Recorder() {
  static winsim::CallRecorder<sdf::testing::Call, int> recorder;
  return recorder;
}
}  // namespace

// Answers the code this call must return, or nothing when it should run normally; an injected
// failure is logged, so it can be told from a real one.
std::optional<int> PlannedFault(const char* function) {
  const auto code = Recorder().Fault(function);
  if (code) CardLog().warn("{}: injected failure {:#x}", function, static_cast<unsigned>(*code));
  return code;
}

int Answered(const char* function, unsigned int algorithm, int result) {
  Recorder().Record(sdf::testing::Call{function, algorithm, result});
  return result;
}

}  // namespace swsds

namespace sdf::testing {

SWSDS_EXPORT std::vector<Call> Calls() { return swsds::Recorder().Calls(); }

SWSDS_EXPORT std::vector<Call> CallsOf(const std::string& function) { return swsds::Recorder().CallsOf(function); }

// Zero marks entries that take no algorithm, so calls logged with 0 are left out.
SWSDS_EXPORT std::vector<unsigned int> AlgorithmsAskedFor() {
  std::vector<unsigned int> algorithms;
  for (const Call& call : Calls())
    if (call.algorithm != 0) algorithms.push_back(call.algorithm);
  return algorithms;
}

SWSDS_EXPORT void ClearCalls() { swsds::Recorder().ClearCalls(); }

SWSDS_EXPORT void FailCall(const std::string& function, int nth, int code, bool fromThenOn) {
  swsds::Recorder().FailCall(function, nth, code, fromThenOn);
}

SWSDS_EXPORT void ClearFaults() { swsds::Recorder().ClearFaults(); }

SWSDS_EXPORT int OpenSessions() { return swsds::CardState::Instance().OpenSessions(); }
SWSDS_EXPORT int SessionsOpened() { return swsds::CardState::Instance().SessionsOpened(); }
SWSDS_EXPORT int DevicesOpened() { return swsds::CardState::Instance().DevicesOpened(); }

SWSDS_EXPORT void SetNextSignNonce(const std::uint8_t* k) {
  // A null pointer is ignored and leaves a nonce set earlier in place.
  if (k != nullptr) swsds::CardState::Instance().SetNextNonce(k);
}

SWSDS_EXPORT void Reset() {
  // Card state and recorder are cleared one after the other, not as one atomic step.
  swsds::CardState::Instance().Reset();
  ClearCalls();
  ClearFaults();
}

}  // namespace sdf::testing
