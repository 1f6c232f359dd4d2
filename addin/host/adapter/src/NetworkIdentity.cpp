// The computer's IP and adapter addresses through the Winsock 1.1 and
// NetBIOS calls of the platform.
#include <cstdio>
#include <cstring>

#include <foundation/prompts/PromptMessenger.h>
#include <foundation/text/StringUtility.h>

#include "host/adapter/HostIdentity.h"
#include "win32/netbios.h"
#include "win32/winsock.h"

namespace host_adapter {

namespace {

// Every failing step tells the user its socket error the same way.
void ShowSocketError(int code) {
  char text[32];
  std::snprintf(text, sizeof text, "Error: %u\n", static_cast<unsigned>(code));
  ShowPromptText(GetStringUtility().StringToWide(text, CP_ACP));
}

// Holds the socket library from a successful start to the end of the look-up.
class SocketLibrary {
 public:
  SocketLibrary() { startError_ = WSAStartup(MAKEWORD(1, 1), &data_); }
  ~SocketLibrary() {
    if (startError_ == 0) WSACleanup();
  }
  SocketLibrary(const SocketLibrary&) = delete;
  SocketLibrary& operator=(const SocketLibrary&) = delete;
  int StartError() const { return startError_; }

 private:
  WSADATA data_{};
  int startError_ = 0;
};

}  // namespace

std::string ReadComputerIpText() {
  SocketLibrary library;
  if (library.StartError() != 0) {
    ShowSocketError(library.StartError());
    return {};
  }
  char hostName[256] = {};
  if (gethostname(hostName, sizeof hostName) == SOCKET_ERROR) {
    ShowSocketError(WSAGetLastError());
    return {};
  }
  const hostent* host = gethostbyname(hostName);
  if (host == nullptr) {
    ShowSocketError(WSAGetLastError());
    return {};
  }
  if (host->h_addr_list == nullptr || host->h_addr_list[0] == nullptr) return {};
  in_addr address{};
  std::memcpy(&address, host->h_addr_list[0], sizeof address);
  return inet_ntoa(address);
}

std::string ReadMacAddressText() {
  LANA_ENUM adapters{};
  NCB block{};
  block.ncb_command = NCBENUM;
  block.ncb_buffer = reinterpret_cast<UCHAR*>(&adapters);
  block.ncb_length = sizeof adapters;
  if (Netbios(&block) != NRC_GOODRET) return "ERROR";

  if (adapters.length > 0) {
    bool reset = false;
    for (UCHAR i = 0; i < adapters.length && !reset; ++i) {
      block = NCB{};
      block.ncb_command = NCBRESET;
      block.ncb_lana_num = adapters.lana[i];
      reset = Netbios(&block) == NRC_GOODRET;
    }
    if (!reset) return "ERROR";
  }

  // The status block is larger than ADAPTER_STATUS: the adapter's names follow.
  UCHAR status[600] = {};
  block = NCB{};
  block.ncb_command = NCBASTAT;
  block.ncb_lana_num = adapters.lana[0];
  std::memset(block.ncb_callname, ' ', NCBNAMSZ);
  block.ncb_callname[0] = '*';
  block.ncb_buffer = status;
  block.ncb_length = sizeof status;
  if (Netbios(&block) != NRC_GOODRET) return "ERROR";

  char text[18];
  std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", status[0], status[1], status[2], status[3],
                status[4], status[5]);
  return text;
}

}  // namespace host_adapter
