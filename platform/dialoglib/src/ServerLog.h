// Tellwire's log, where the library's server requests are written (secrets
// masked by Tellwire). InitLog starts it in the install folder; a server call
// that comes first starts it in the machine's dialoglib folder instead, so the
// log never lands beside the host program.
#pragma once

#include <string>

namespace dialoglib {

// "<ansiFolder>log\MVOfficeUILayer_01.log"; only the first start counts.
void StartServerLog(const std::string& ansiFolder);
void EnsureServerLog();

}  // namespace dialoglib
