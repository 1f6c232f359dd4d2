// Faults tests inject into the device notifications: every registration for
// an interface class. (The SetupDi functions take the common n-th call faults
// of the call log.)
#pragma once

#include <optional>

#include "win32/guid.h"
#include "win32/types.h"

namespace winsim::detail {

std::optional<DWORD> DeviceNotificationFault(const GUID& classGuid);

}  // namespace winsim::detail
