// Faults tests inject, read from <machine>/usbkeys/faults.json at every call
// so that they survive library reloads and reach other processes. Calls are
// counted in <machine>/usbkeys/fault-counts.json (a test that writes new
// faults starts the counts again):
//   "rules": [{"entry": E, "from": n, "times": k, "code": C, "lengthQuery": b}]
//       calls n .. n+k-1 of entry E answer C (k = -1: from n on); with
//       "lengthQuery" only the calls without a buffer count;
//   "enumDevEmpty": true            SKF_EnumDev lists no key;
//   "enumDevReportedLength": L      SKF_EnumDev reports L, whatever it wrote;
//   "enumAppZeroLength": true       SKF_EnumApplication reports length 0;
//   "random": ["<hex>", ...]        SKF_GenRandom answers these bytes, in turn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skf {

struct FaultPlan {
  bool enumDevEmpty = false;
  std::optional<std::uint32_t> enumDevReportedLength;
  bool enumAppZeroLength = false;
};

// The plan as it stands now.
FaultPlan CurrentFaults();
// Counts this call of the entry; the code it is to answer, if any.
std::optional<std::uint32_t> InjectedResult(const char* entry, bool lengthQuery);
// The next queued random bytes, if any are left.
std::optional<std::vector<std::uint8_t>> NextFixedRandom();

}  // namespace skf
