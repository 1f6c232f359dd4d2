// Test controls of the version-resource stand-in: builds VS_VERSIONINFO
// blocks and places them beside a file; the call log and injected faults.
// Production code never includes this header.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "winver.h"

namespace winsim::version::testing {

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

// Every call of GetFileVersionInfoSizeW, GetFileVersionInfoW and
// VerQueryValueW, in order: the file or the sub-block asked for, and whether
// the call succeeded.
struct Call {
  std::string function;
  std::u16string argument;
  bool succeeded = false;
};
std::vector<Call> Calls();
std::vector<Call> CallsOf(const std::string& function);
void ClearCalls();

// The n-th call (from 1, counted from now) of one of the three fails with
// `code` as its last error, once or from then on.
void FailCall(const std::string& function, int nth, DWORD code, bool fromThenOn = false);
void ClearFaults();

}  // namespace winsim::version::testing
