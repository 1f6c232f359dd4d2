// The layout of a module's embedded resources. Windows keeps them in the
// image's resource section; here a module carries one table under the symbol
// "winsim_resource_table", generated at build time from the module's resource
// description (tools/rescompile). FindResourceW looks the table up in the
// module it is given.
#pragma once

#include <cstdint>

extern "C" {

struct WinsimResourceEntry {
  const char16_t* typeName;  // null: integer type in typeId
  std::uint16_t typeId;
  const char16_t* name;  // null: integer id in nameId
  std::uint16_t nameId;
  std::uint16_t language;
  const unsigned char* data;
  std::uint32_t size;
};

struct WinsimResourceTable {
  std::uint32_t magic;  // kWinsimResourceMagic
  std::uint32_t count;
  const WinsimResourceEntry* entries;
};

}  // extern "C"

inline constexpr std::uint32_t kWinsimResourceMagic = 0x53455257u;  // "WRES"
inline constexpr const char* kWinsimResourceTableSymbol = "winsim_resource_table";
