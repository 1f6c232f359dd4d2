// The devices present, in the order they were stored, with the first node
// blank until a device fills it. Touched by the window thread alone; every
// record it stores or sweeps is handed over through the given function.
#pragma once

#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/DeviceChangeRecord.h"

struct KeyEntry {
  std::string serial;  // ANSI, from the key's DEVINFO
  std::int32_t state = 1;
  std::string name;  // ANSI, as SKF_EnumDev lists it
};

struct DeviceTexts {
  std::string name;  // ANSI
  std::u16string pid;
  std::u16string vid;
  std::u16string serial;
  std::u16string library;
};

class PeripheralDeviceList {
 public:
  using HandOver = std::function<void(const DeviceChangeRecord&)>;

  explicit PeripheralDeviceList(HandOver handOver) : handOver_(std::move(handOver)) {}

  // Starts the list with its blank first node (false when it exists already).
  bool Start();

  // Registers one present device: 0xA004 when a node with the same PID, VID
  // and serial exists, else 0xA006. Found at start-up or arrived (action 0
  // or 1) and new: stored and handed over as an arrival. Action 2 and known:
  // marked present.
  std::uint32_t AddOrMarkDevice(std::int32_t kind, std::int32_t action, std::int32_t state,
                                const DeviceTexts& texts);
  // Marks the nodes of the kind whose serial none of the entries has (all of
  // them without entries) as gone.
  void MarkRemovedDevices(std::int32_t kind, const std::vector<KeyEntry>& entries);
  // Hands over and unlinks the first node marked gone (at most one), then
  // marks every remaining node present.
  void SweepRemovedDevice();

  const std::list<PeripheralDeviceRecord>& Records() const { return nodes_; }

 private:
  void AppendDeviceRecord(const PeripheralDeviceRecord& record);
  void Hand(const PeripheralDeviceRecord& record, std::int32_t action);

  HandOver handOver_;
  std::list<PeripheralDeviceRecord> nodes_;
};
