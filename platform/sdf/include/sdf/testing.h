// Test controls of the software crypto card: the call log, injected faults,
// session counts and a fixed signing nonce (so that published SM2 examples
// can be reproduced). swsds.dll itself carries them, so a test that links
// the card and the crypto unit's LoadLibrary of the same file share one copy.
// Production code never includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sdf::testing {

// Every call of the seven SDF entries, in order, with what it answered.
struct Call {
  std::string function;     // "SDF_OpenDevice", "SDF_ExternalSign_ECC", ...
  unsigned int algorithm;   // the key, sign and verify entries' algorithm; 0 for the others
  int result;               // the SDR_* code answered
};
std::vector<Call> Calls();
std::vector<Call> CallsOf(const std::string& function);
// The algorithms the key, sign and verify entries were asked for, in order.
std::vector<unsigned int> AlgorithmsAskedFor();
void ClearCalls();

// The n-th call (from 1, counted from now) of the named entry answers `code`
// without doing anything, once or from then on. A call refused for a missing
// output argument is not counted.
void FailCall(const std::string& function, int nth, int code, bool fromThenOn = false);
void ClearFaults();

int OpenSessions();    // sessions open right now
int SessionsOpened();  // sessions opened since the last reset
int DevicesOpened();   // successful SDF_OpenDevice calls since the last reset

// The next signature uses this 32-byte nonce k instead of a random one.
void SetNextSignNonce(const std::uint8_t* k);

// Back to a fresh card: no calls, no faults, counters at zero, random nonces.
void Reset();

}  // namespace sdf::testing
