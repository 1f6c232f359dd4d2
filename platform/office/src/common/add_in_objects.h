// The small objects the shell hands to add-ins: the COMAddIn record given
// to OnConnection and the IRibbonControl given to ribbon callbacks.
#pragma once

#include <string>

#include "office/common/office.h"

namespace winsim::office::common {

// One reference each, the caller's.
COMAddIn* CreateComAddIn(std::u16string progId);
IRibbonControl* CreateRibbonControl(std::u16string id, std::u16string tag, IDispatch* context);

}  // namespace winsim::office::common
