// Test control of the version-resource stand-in: builds VS_VERSIONINFO
// blocks and places them beside a file.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "winver.h"

namespace winsim::testing {

struct VersionResource {
  DWORD fileVersionMS = 0;
  DWORD fileVersionLS = 0;
  DWORD productVersionMS = 0;
  DWORD productVersionLS = 0;
  bool withFixedInfo = true;  // false: a root block without the fixed information
  DWORD signature = VS_FFI_SIGNATURE;
  std::vector<std::pair<WORD, WORD>> translations{{0x0409, 1200}};  // (language, code page)
  std::vector<std::pair<std::u16string, std::u16string>> strings;    // under the first translation
};

// The VS_VERSIONINFO block as the resource compiler lays it out.
std::vector<unsigned char> BuildVersionResource(const VersionResource& resource);

// Writes `block` as the version resource of the file at `hostFile`.
void WriteVersionResource(const std::filesystem::path& hostFile, const std::vector<unsigned char>& block);

}  // namespace winsim::testing
