// Test controls of the resource stand-in: the call log of the loading
// entries and injected faults. Production code never includes this header.
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

namespace winsim::resources::testing {

// Every call a caller makes of FindResourceW, FindResourceExW, LoadStringW,
// LoadImageW, LoadBitmapW and LoadMenuW, in order (the calls the entries
// make of each other inside are not the caller's and are not logged).
struct Call {
  std::string function;
  std::u16string name;  // the resource's name, "#<id>" for an integer one
  bool succeeded = false;
};
std::vector<Call> Calls();
std::vector<Call> CallsOf(const std::string& function);
void ClearCalls();

// The n-th call (from 1, counted from now) of one of the logged entries fails
// with `code` as its last error, once or from then on.
void FailCall(const std::string& function, int nth, DWORD code, bool fromThenOn = false);
void ClearFaults();

}  // namespace winsim::resources::testing
