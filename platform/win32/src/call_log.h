// The test controls' side of the entries the call log lists: planned faults
// and the log itself (winsim/testing.h reads them back).
#pragma once

#include <optional>
#include <string>

#include "win32/kernel.h"
#include "winsim/testing.h"

namespace winsim::detail {

// Counts this call of `function` against the plan: the code it is to fail
// with, if any (logged).
std::optional<DWORD> PlannedFault(const char* function);
void Record(testing::Call call);

// Runs an entry's body and logs the call: its last error when `failed` says
// the answer is a failure, else 0.
template <typename Body, typename Failed>
auto LoggedCall(const char* function, std::u16string argument, Failed failed, Body body) -> decltype(body()) {
  const auto result = body();
  Record({function, std::move(argument), failed(result) ? GetLastError() : DWORD{0}});
  return result;
}

}  // namespace winsim::detail
