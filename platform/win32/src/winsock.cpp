// Winsock 1.1 over the machine's network identity: a start count, the host
// name and its addresses. The answers of gethostbyname and inet_ntoa live in
// the calling thread, as Windows keeps them per thread.
#include "win32/winsock.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <strings.h>

#include "log.h"
#include "network_identity.h"
#include "win32/kernel.h"

using winsim::detail::CurrentNetworkIdentity;
using winsim::detail::Log;
using winsim::detail::TakeWinsockFault;

namespace {

std::atomic<int> g_started{0};

// A queued fault, or the step's own check; the code is also the thread's
// socket error.
bool Failed(const char* step, int code) {
  SetLastError(static_cast<DWORD>(code));
  Log().warn("{} fails with {}", step, code);
  return true;
}

bool FaultOrNotStarted(const char* step) {
  if (const auto code = TakeWinsockFault(step)) return Failed(step, *code);
  if (g_started.load() == 0) return Failed(step, WSANOTINITIALISED);
  return false;
}

struct HostAnswer {
  std::string name;
  std::vector<std::uint32_t> addresses;
  std::vector<char*> addressPointers;
  char* noAliases[1] = {nullptr};
  hostent entry{};
};

}  // namespace

extern "C" int winsim_WSAStartup(WORD versionRequested, LPWSADATA data) {
  if (const auto code = TakeWinsockFault("WSAStartup")) {
    Log().warn("WSAStartup fails with {}", *code);
    return *code;
  }
  if (data == nullptr) return WSAEFAULT;
  const BYTE major = versionRequested & 0xFF;
  const BYTE minor = versionRequested >> 8;
  if (major < 1 || (major == 1 && minor < 1)) {
    Log().warn("WSAStartup: version {}.{} is older than 1.1", major, minor);
    return WSAVERNOTSUPPORTED;
  }
  std::memset(data, 0, sizeof *data);
  data->wVersion = (major > 2 || (major == 2 && minor > 2)) ? MAKEWORD(2, 2) : versionRequested;
  data->wHighVersion = MAKEWORD(2, 2);
  std::strcpy(data->szDescription, "WinSock 2.0");
  std::strcpy(data->szSystemStatus, "Running");
  ++g_started;
  return 0;
}

extern "C" int winsim_WSACleanup() {
  if (FaultOrNotStarted("WSACleanup")) return SOCKET_ERROR;
  --g_started;
  return 0;
}

extern "C" int winsim_WSAGetLastError() { return static_cast<int>(GetLastError()); }

extern "C" void winsim_WSASetLastError(int error) { SetLastError(static_cast<DWORD>(error)); }

extern "C" int winsim_gethostname(char* name, int nameLength) {
  if (FaultOrNotStarted("gethostname")) return SOCKET_ERROR;
  const std::string own = CurrentNetworkIdentity().hostName;
  if (name == nullptr || nameLength <= 0 || own.size() >= static_cast<std::size_t>(nameLength)) {
    Failed("gethostname", WSAEFAULT);
    return SOCKET_ERROR;
  }
  std::memcpy(name, own.c_str(), own.size() + 1);
  return 0;
}

extern "C" hostent* winsim_gethostbyname(const char* name) {
  if (FaultOrNotStarted("gethostbyname")) return nullptr;
  const auto identity = CurrentNetworkIdentity();
  if (name == nullptr || strcasecmp(name, identity.hostName.c_str()) != 0) {
    // Name resolution beyond this computer is not modelled.
    Failed("gethostbyname", WSAHOST_NOT_FOUND);
    return nullptr;
  }
  thread_local HostAnswer answer;
  answer.name = identity.hostName;
  answer.addresses = identity.addresses;
  answer.addressPointers.clear();
  for (auto& address : answer.addresses) answer.addressPointers.push_back(reinterpret_cast<char*>(&address));
  answer.addressPointers.push_back(nullptr);
  answer.entry.h_name = answer.name.data();
  answer.entry.h_aliases = answer.noAliases;
  answer.entry.h_addrtype = AF_INET;
  answer.entry.h_length = 4;
  answer.entry.h_addr_list = answer.addressPointers.data();
  return &answer.entry;
}

extern "C" char* winsim_inet_ntoa(in_addr address) {
  thread_local char text[16];
  const auto* bytes = reinterpret_cast<const unsigned char*>(&address.s_addr);
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
  return text;
}
