// Test controls of the network identity (win32/winsock.h, win32/netbios.h).
// A machine answers "WINSIM-PC" at 10.0.0.2 with one adapter, LANA 0, MAC
// 00-16-3E-00-00-01, unless <machine>/network.json says otherwise:
//   {"hostName": "SEAL-PC", "addresses": ["10.0.0.5", "10.0.0.2"],
//    "adapters": [{"lana": 0, "mac": "00-16-3E-00-00-01"}]}
// Production code never includes this header.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace winsim::testing {

struct NetbiosAdapter {
  std::uint8_t lana;
  std::array<std::uint8_t, 6> mac;
};

void SetHostName(const std::string& name);
// In the order gethostbyname lists them; an empty list resolves to no address.
void SetHostAddresses(const std::vector<std::string>& dotted);
void SetNetbiosAdapters(const std::vector<NetbiosAdapter>& adapters);
// The next call of step ("WSAStartup", "WSACleanup", "gethostname",
// "gethostbyname") fails with the socket error code.
void FailWinsockStep(const std::string& step, int code);
// The next Netbios call of that command (NCBENUM, NCBRESET, NCBASTAT)
// answers the NRC code.
void FailNetbiosCommand(std::uint8_t command, std::uint8_t nrc);
// Back to the machine's own settings (network.json re-read), no faults.
void ResetNetwork();

}  // namespace winsim::testing
