// Test controls of the soft USB keys: make keys in the simulated machine,
// read their state back, plug and unplug them through the device bus, script
// faults and read the call log. The log and the faults are files in the
// machine folder, so that they reach the libraries loaded by other processes
// and survive a reload. Production code never includes this header.
#pragma once

#include <json/json.h>

#include "skf/SkfKeyApplication.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skf::testing {

enum class Build { MToken, SkfApi };

struct BuildInfo {
  std::string file;  // "mtoken_gm3000_x86.dll"
  std::string vid;
  std::string pid;
};
BuildInfo InfoOf(Build build);
// The library as built (build/bin/<file>).
std::filesystem::path BuiltLibrary(Build build);
// The add-in's shipped device-authentication key, which new keys carry.
std::string DefaultDeviceAuthKey();

using KeyFileState = skf::KeyFile;
using KeyApplicationState = skf::KeyApplication;

struct KeyOptions {
  Build build = Build::MToken;
  std::string serial;
  std::string name;                   // ANSI; empty: "USBKEY-<serial>"
  std::string deviceAuthKey;          // 16 bytes; empty: DefaultDeviceAuthKey()
  std::optional<std::string> application;  // none, "HLVNAPP" or another name
  bool withFile4 = false;             // the application holds file "4"
  bool plugged = true;
};

struct KeyState {
  std::string serial;
  std::string name;
  std::string vid;
  std::string pid;
  std::string label;
  std::string deviceAuthKeyHex;
  std::vector<KeyApplicationState> applications;
};

// Makes (or replaces) the key's state and plugs it when asked; answers the
// device name. Throws when the serial is not [0-9A-Za-z]{1,32}.
std::string CreateKey(const KeyOptions& options);
std::optional<KeyState> ReadKey(const std::string& serial);
// Through the bus controls: WM_DEVICECHANGE reaches the registered windows.
bool PlugKey(const std::string& serial);
bool UnplugKey(const std::string& serial);

// The n-th call (from 1, counted from now) of the named entry answers `code`
// without doing anything, once or from then on. Rules add up; SetFaults
// replaces them all, these too.
void FailCall(const std::string& function, int nth, std::uint32_t code, bool fromThenOn = false);

// Faults and settable answers (faults.json); writing them starts the call
// counts again.
struct EntryFault {
  std::string entry;
  unsigned from = 1;
  int times = 1;  // -1: from then on
  std::uint32_t code = 0;
  bool lengthQueryOnly = false;
};
struct Faults {
  std::vector<EntryFault> rules;
  bool enumDevEmpty = false;
  std::optional<std::uint32_t> enumDevReportedLength;
  bool enumAppZeroLength = false;
  std::vector<std::vector<std::uint8_t>> fixedRandom;
};
void SetFaults(const Faults& faults);
void ClearFaults();

// <machine>/usbkeys/calls.jsonl, in order, each line {"pid", "library",
// "entry", "args", "result"}; optionally the calls of one entry.
std::vector<Json::Value> Calls();
std::vector<Json::Value> CallsOf(std::string_view entry);
void ClearCalls();

}  // namespace skf::testing
