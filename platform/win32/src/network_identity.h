// Who this computer is on the network, for Winsock and NetBIOS: the
// machine's settings (defaults, then <machine>/network.json) as the test
// controls may have replaced them, and the one-shot faults.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "winsim/network_testing.h"

namespace winsim::detail {

struct NetworkIdentity {
  std::string hostName;
  std::vector<std::uint32_t> addresses;  // network byte order, in order
  std::vector<testing::NetbiosAdapter> adapters;
};

// A copy, read from the machine on first use.
NetworkIdentity CurrentNetworkIdentity();
// The code a control queued for the step, taken (so it fails once).
std::optional<int> TakeWinsockFault(const std::string& step);
std::optional<std::uint8_t> TakeNetbiosFault(std::uint8_t command);

}  // namespace winsim::detail
