// The files the injected faults live in, shared by the libraries (which read
// the rules and count each call) and the test controls (which plan a fault
// counted from now): <machine>/usbkeys/faults.json holds the rules (Faults.h),
// fault-counts.json the calls counted so far. The counts change only under
// FaultCountsLock, so that the calls of several processes count once each.
#pragma once

#include <json/json.h>

#include <filesystem>

#include "DeviceLock.h"

namespace skf {

std::filesystem::path FaultsPath();
std::filesystem::path FaultCountsPath();

// A holder never keeps it for longer than one read and write of the counts.
class FaultCountsLock {
 public:
  FaultCountsLock();

 private:
  DeviceLock lock_;
};

// The file's JSON object; an empty object when it is missing or broken (a
// broken one is reported).
Json::Value ReadJsonObject(const std::filesystem::path& path);
void WriteFaultCounts(const Json::Value& counts);

}  // namespace skf
