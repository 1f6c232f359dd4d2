// Translating host failures into the codes GetLastError answers.
#pragma once

#include "win32/types.h"

namespace winsim::detail {

DWORD ErrorFromErrno(int error);

// Sets the last error from errno and answers the code set.
DWORD SetLastErrorFromErrno(int error);

}  // namespace winsim::detail
