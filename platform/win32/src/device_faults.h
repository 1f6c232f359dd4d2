// Faults tests inject into the device functions: the n-th call of a SetupDi
// function, or every registration for an interface class.
#pragma once

#include <optional>
#include <string_view>

#include "win32/guid.h"
#include "win32/types.h"

namespace winsim::detail {

// Counts the call; the error code when this call is to fail.
std::optional<DWORD> SetupDiCallFault(std::string_view function);
std::optional<DWORD> DeviceNotificationFault(const GUID& classGuid);

}  // namespace winsim::detail
