// The state of each soft key: <machine>/usbkeys/<serial>.json, written by a
// temporary file and a rename under the key's lock. It lives in files, so it
// survives FreeLibrary and reaches other processes.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "skf/SkfKeyApplication.h"

namespace skf {

struct KeyState {
  std::string serial;      // [0-9A-Za-z], 1 to 32 characters
  std::string deviceName;  // ANSI (GBK) bytes
  std::string vid;
  std::string pid;
  std::string label;
  std::array<std::uint8_t, 16> devAuthKey{};
  std::vector<KeyApplication> applications;
};

std::filesystem::path KeysFolder();
bool ValidSerial(const std::string& serial);
std::filesystem::path LockPath(const std::string& serial);

std::optional<KeyState> LoadKey(const std::string& serial);
// `lockHeld`: the caller's connection holds the key's lock already.
bool SaveKey(const KeyState& key, bool lockHeld);

// The keys this build lists: a device on the bus with the build's VID/PID
// whose serial has a key state, in plug order.
std::vector<KeyState> PluggedKeys();
bool IsPlugged(const std::string& serial);

}  // namespace skf
