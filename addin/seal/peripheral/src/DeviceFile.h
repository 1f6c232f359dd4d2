// The device file "DLV.xml" of the install folder: which devices the add-in
// acts on and, for USB keys, the library their keys are loaded from.
//
//   <DEVICELISTCONFIG>            (the root's name is not examined)
//     <ITEM>                      (four child elements, taken by position)
//       <NAME>MT_GM3000</NAME>    kind, compared exactly
//       <PID>E618</PID>           at most four characters
//       <VID>055C</VID>
//       <DLL>mtoken_gm3000_x86.dll</DLL>
//     </ITEM>
//   </DEVICELISTCONFIG>
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "seal/peripheral/PeripheralManager.h"

struct DeviceListNode {
  std::int32_t kind = DeviceKind_Other;
  char16_t pid[5] = {};
  char16_t vid[5] = {};
  // USB keys: the install folder followed by the DLL text; empty otherwise.
  char16_t library[128] = {};
};

DeviceKind DeviceKindOfName(std::string_view name);

// The entries of the file's text, in file order. An ITEM whose first four
// children are not four elements, or whose texts do not fit their fields
// (PID or VID over four characters, a library path over 127), or a key entry
// whose DLL text is not a bare file name, is skipped and named in `skipped`. Nullopt when the text is not XML.
std::optional<std::vector<DeviceListNode>> ParseDeviceFile(const char* text, const std::string& installFolder,
                                                           std::vector<std::string>* skipped = nullptr);

// The first entry whose PID and VID equal the texts exactly; null for none.
const DeviceListNode* FindDeviceEntry(const std::vector<DeviceListNode>& entries, std::u16string_view pid,
                                      std::u16string_view vid);

// The four characters after the first "VID_" and after the first "PID_"
// (case-sensitive); false when a marker is missing (its text stays empty).
bool ParseVidPid(std::u16string_view text, std::u16string& vid, std::u16string& pid);
