// Which add-ins a host loads at start, read from its keys in the hosts'
// own styles (HKCU first, then HKLM; a ProgID listed in both loads once):
// - Word / Excel: Software\Microsoft\Office\<Word|Excel>\Addins\<ProgID>
//   with LoadBehavior 3 (0 and 2 stay unloaded; other values are logged
//   and stay unloaded);
// - WPS / ET: Software\Kingsoft\Office\<WPS|ET>\AddinsWL, every value name
//   a ProgID.
#pragma once

#include <string>
#include <vector>

#include "office/host/host_kind.h"

namespace winsim::office::host {

std::vector<std::u16string> StartupAddins(HostKind kind);

}  // namespace winsim::office::host
