// One pass over the keys of one key library: enumerate them, read each key's
// serial, set up the key application where there is none, and register every
// key in the device list. Runs on the window thread only.
#pragma once

#include <cstdint>
#include <string>

#include "PeripheralDeviceList.h"
#include "SkfBinding.h"

inline constexpr std::uint32_t kKeyConnectFailed = 0xA017;
inline constexpr std::uint32_t kKeyLockFailed = 0xA018;
inline constexpr std::uint32_t kKeyUnlockFailed = 0xA020;
inline constexpr std::uint32_t kKeyApplicationNotSetUp = 0xA021;
inline constexpr std::uint32_t kKeyApplicationQueryFailed = 0xA073;

// How an arrival waits for its key to be listed: a key library may not list
// a key the moment the system announces it.
struct ArrivalRetry {
  int tries = 50;
  DWORD pauseMs = 100;
};

// action: 0 found at start-up, 1 arrival, 2 removal.
std::uint32_t WaitAndConnectKey(SkfFunctionTable& table, PeripheralDeviceList& devices, std::int32_t action,
                                const std::u16string& pid, const std::u16string& vid, const std::u16string& library,
                                std::int32_t kind, const ArrivalRetry& retry = {});
