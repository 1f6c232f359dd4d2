// NetBIOS over the machine's adapters: enumerate, reset, adapter status of
// the own adapter. Which adapters were reset is kept per process, as the
// environment an NCBRESET sets up is the process's.
#include "win32/netbios.h"

#include <cstring>
#include <mutex>
#include <set>

#include "log.h"
#include "network_identity.h"

using winsim::detail::CurrentNetworkIdentity;
using winsim::detail::Log;

namespace {

struct ResetAdapters {
  std::mutex mutex;
  std::set<UCHAR> lanas;
};

ResetAdapters& Resets() {
  static ResetAdapters* const resets = new ResetAdapters;
  return *resets;
}

const winsim::testing::NetbiosAdapter* FindAdapter(const winsim::detail::NetworkIdentity& identity, UCHAR lana) {
  for (const auto& adapter : identity.adapters)
    if (adapter.lana == lana) return &adapter;
  return nullptr;
}

// "*" padded with spaces (or NULs) to NCBNAMSZ: the adapter itself.
bool IsOwnCallName(const UCHAR (&name)[NCBNAMSZ]) {
  if (name[0] != '*') return false;
  for (std::size_t i = 1; i < NCBNAMSZ; ++i)
    if (name[i] != ' ' && name[i] != '\0') return false;
  return true;
}

UCHAR Enumerate(NCB& ncb, const winsim::detail::NetworkIdentity& identity) {
  if (ncb.ncb_buffer == nullptr || ncb.ncb_length < 1) return NRC_BUFLEN;
  LANA_ENUM lanas{};
  for (const auto& adapter : identity.adapters) lanas.lana[lanas.length++] = adapter.lana;
  const std::size_t used = 1u + lanas.length;
  std::memcpy(ncb.ncb_buffer, &lanas, std::min<std::size_t>(used, ncb.ncb_length));
  return used <= ncb.ncb_length ? NRC_GOODRET : NRC_INCOMP;
}

UCHAR Reset(const NCB& ncb, const winsim::detail::NetworkIdentity& identity) {
  if (FindAdapter(identity, ncb.ncb_lana_num) == nullptr) return NRC_BRIDGE;
  std::lock_guard lock(Resets().mutex);
  Resets().lanas.insert(ncb.ncb_lana_num);
  return NRC_GOODRET;
}

UCHAR AdapterStatus(NCB& ncb, const winsim::detail::NetworkIdentity& identity) {
  const auto* adapter = FindAdapter(identity, ncb.ncb_lana_num);
  if (adapter == nullptr) return NRC_BRIDGE;
  {
    std::lock_guard lock(Resets().mutex);
    if (!Resets().lanas.contains(ncb.ncb_lana_num)) return NRC_ENVNOTDEF;
  }
  if (!IsOwnCallName(ncb.ncb_callname)) {
    Log().warn("Netbios: the status of a remote name is not modelled");
    return NRC_NOCALL;
  }
  if (ncb.ncb_buffer == nullptr || ncb.ncb_length < sizeof(ADAPTER_STATUS)) return NRC_BUFLEN;
  ADAPTER_STATUS status{};
  std::memcpy(status.adapter_address, adapter->mac.data(), 6);
  status.rev_major = 3;
  status.adapter_type = 0xFE;  // Ethernet
  status.max_dgram_size = 1464;
  status.max_sess_pkt_size = 1460;
  std::memcpy(ncb.ncb_buffer, &status, sizeof status);
  ncb.ncb_length = sizeof status;
  return NRC_GOODRET;
}

}  // namespace

extern "C" UCHAR Netbios(PNCB ncb) {
  if (ncb == nullptr) return NRC_ILLCMD;
  const UCHAR command = ncb->ncb_command;
  UCHAR code = NRC_GOODRET;
  if (const auto fault = winsim::detail::TakeNetbiosFault(command)) {
    code = *fault;
  } else if ((command & ASYNCH) != 0) {
    Log().warn("Netbios: asynchronous command {:#x} is not modelled", command);
    code = NRC_ILLCMD;
  } else {
    const auto identity = CurrentNetworkIdentity();
    switch (command) {
      case NCBENUM: code = Enumerate(*ncb, identity); break;
      case NCBRESET: code = Reset(*ncb, identity); break;
      case NCBASTAT: code = AdapterStatus(*ncb, identity); break;
      default:
        Log().warn("Netbios: command {:#x} is not modelled", command);
        code = NRC_ILLCMD;
    }
  }
  if (code != NRC_GOODRET) Log().info("Netbios command {:#x} on LANA {} answers {:#x}", command, ncb->ncb_lana_num, code);
  ncb->ncb_retcode = code;
  ncb->ncb_cmd_cplt = code;
  return code;
}
