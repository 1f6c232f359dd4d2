// The record of one device arrival or removal. The peripheral manager hands
// it over, the bridge keeps copies and passes them to the dialog library, so
// its byte layout is fixed: little-endian, 1712 bytes, no hidden padding.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

struct PeripheralDeviceRecord {
  std::uint8_t present = 0;  // 1 while the device is present
  std::uint8_t presentPadding[3] = {};
  std::uint32_t reserved1 = 0;
  std::int32_t kind = 0;  // DeviceKind
  std::uint32_t reserved2 = 0;
  std::int32_t state = 0;  // USB keys 1 or 2; cameras -1
  // The SKF device handle while a key is being read; always zero in a record
  // that is stored or handed over. 32 bits wide, as in the shipped layout.
  std::uint32_t deviceHandle = 0;
  char name[128] = {};  // ANSI, zero-terminated
  char16_t pid[5] = {};
  char16_t vid[5] = {};
  char16_t library[128] = {};
  char16_t serial[128] = {};
  char16_t reservedTexts[4][128] = {};
};

struct DeviceChangeRecord {
  std::int32_t action = 0;  // 1 arrived (or found at start-up), 0 removed
  PeripheralDeviceRecord device;
};

static_assert(std::endian::native == std::endian::little, "the record's integers are stored little-endian");
static_assert(std::is_trivially_copyable_v<DeviceChangeRecord>);
static_assert(sizeof(PeripheralDeviceRecord) == 1708);
static_assert(offsetof(PeripheralDeviceRecord, present) == 0);
static_assert(offsetof(PeripheralDeviceRecord, reserved1) == 4);
static_assert(offsetof(PeripheralDeviceRecord, kind) == 8);
static_assert(offsetof(PeripheralDeviceRecord, reserved2) == 12);
static_assert(offsetof(PeripheralDeviceRecord, state) == 16);
static_assert(offsetof(PeripheralDeviceRecord, deviceHandle) == 20);
static_assert(offsetof(PeripheralDeviceRecord, name) == 24);
static_assert(offsetof(PeripheralDeviceRecord, pid) == 152);
static_assert(offsetof(PeripheralDeviceRecord, vid) == 162);
static_assert(offsetof(PeripheralDeviceRecord, library) == 172);
static_assert(offsetof(PeripheralDeviceRecord, serial) == 428);
static_assert(offsetof(PeripheralDeviceRecord, reservedTexts) == 684);

static_assert(sizeof(DeviceChangeRecord) == 1712);
static_assert(offsetof(DeviceChangeRecord, action) == 0);
static_assert(offsetof(DeviceChangeRecord, device) == 4);
