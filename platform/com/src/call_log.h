// The activation call log and its faults (winsim/com_testing.h): every
// logged function asks Fault() on entry and Record()s its answer.
#pragma once

#include <optional>
#include <string>

#include "win32/types.h"

namespace winsim::com::detail {

std::optional<HRESULT> Fault(const char* function);
HRESULT Record(const char* function, std::string argument, HRESULT result);

}  // namespace winsim::com::detail
