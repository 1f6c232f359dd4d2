// Controls tests and the host runner use to watch and steer the simulated
// hosts' object models: the call log and planned faults. Production code
// never includes this header.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "oaidl.h"

namespace winsim::office::testing {

// Every member call, in order: "Word.Document.Close" (a put ends in "="),
// its arguments as text ("missing" when omitted), the HRESULT answered and
// the calling thread.
struct Call {
  std::string member;
  std::vector<std::string> arguments;
  HRESULT result;
  std::thread::id thread;
};
std::vector<Call> Calls();
void ClearCalls();

// The n-th call (from 1, counted from now) of member fails with hr, once,
// or from then on.
void FailCall(const std::string& member, int nth, HRESULT hr, bool fromThenOn = false);
void ClearFaults();

}  // namespace winsim::office::testing
