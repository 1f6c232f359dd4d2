// The stand-ins' side of their test controls, in one shape. Each stand-in
// keeps one recorder (StandInRecorder, one per its Call type); its entries
// ask detail::PlannedFault before they run and detail::Record after; the five
// controls its testing header declares (Calls, CallsOf, ClearCalls, FailCall,
// ClearFaults) are defined once with WINSIM_DEFINE_TEST_CONTROLS.
#pragma once

#include <string>
#include <vector>

#include "winsim/call_recorder.h"

namespace winsim {

// Never destroyed: modules unloaded late in the process still log.
template <typename Call, typename Code>
CallRecorder<Call, Code>& StandInRecorder() {
  static auto* recorder = new CallRecorder<Call, Code>();
  return *recorder;
}

// Counts how deep the calling thread is inside one stand-in's logged entries
// (`StandIn` tells the stand-ins apart), so that only the caller's own call
// counts: an entry that calls another of the same stand-in inside does so
// unseen, as it would inside the system's libraries, while a call into
// another stand-in is that one's own.
template <typename StandIn>
class EntryDepth {
 public:
  EntryDepth() { ++depth_; }
  ~EntryDepth() { --depth_; }
  EntryDepth(const EntryDepth&) = delete;
  EntryDepth& operator=(const EntryDepth&) = delete;
  bool Outermost() const { return depth_ == 1; }

 private:
  static inline thread_local int depth_ = 0;
};

}  // namespace winsim

// In the stand-in's namespace, beside its detail::PlannedFault and
// detail::Record: the testing header's five controls over its recorder.
#define WINSIM_DEFINE_TEST_CONTROLS(Code)                                                                          \
  std::vector<testing::Call> testing::Calls() { return ::winsim::StandInRecorder<testing::Call, Code>().Calls(); } \
  std::vector<testing::Call> testing::CallsOf(const std::string& function) {                                       \
    return ::winsim::StandInRecorder<testing::Call, Code>().CallsOf(function);                                     \
  }                                                                                                                \
  void testing::ClearCalls() { ::winsim::StandInRecorder<testing::Call, Code>().ClearCalls(); }                    \
  void testing::FailCall(const std::string& function, int nth, Code code, bool fromThenOn) {                       \
    ::winsim::StandInRecorder<testing::Call, Code>().FailCall(function, nth, code, fromThenOn);                    \
  }                                                                                                                \
  void testing::ClearFaults() { ::winsim::StandInRecorder<testing::Call, Code>().ClearFaults(); }
