#include "network_identity.h"

#include <arpa/inet.h>
#include <json/json.h>

#include <cstdio>
#include <fstream>
#include <map>

#include "log.h"
#include "winsim/machine.h"

namespace winsim::detail {
namespace {

std::optional<std::uint32_t> ParseAddress(const std::string& dotted) {
  in_addr address{};
  if (inet_pton(AF_INET, dotted.c_str(), &address) != 1) return std::nullopt;
  return address.s_addr;
}

std::optional<std::array<std::uint8_t, 6>> ParseMac(const std::string& text) {
  std::array<unsigned, 6> parts{};
  char end = 0;
  if (text.size() != 17 ||
      std::sscanf(text.c_str(), "%2x-%2x-%2x-%2x-%2x-%2x%c", &parts[0], &parts[1], &parts[2], &parts[3], &parts[4],
                  &parts[5], &end) != 6)
    return std::nullopt;
  std::array<std::uint8_t, 6> mac{};
  for (std::size_t i = 0; i < 6; ++i) mac[i] = static_cast<std::uint8_t>(parts[i]);
  return mac;
}

NetworkIdentity Defaults() {
  return {"WINSIM-PC", {*ParseAddress("10.0.0.2")}, {{0, {0x00, 0x16, 0x3E, 0x00, 0x00, 0x01}}}};
}

// A setting that cannot be read is logged and keeps its default, so a typo
// in the machine's file shows instead of silently changing the identity.
NetworkIdentity FromMachine() {
  NetworkIdentity identity = Defaults();
  const auto file = MachineRoot() / "network.json";
  std::ifstream in(file, std::ios::binary);
  if (!in) return identity;
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  if (!Json::parseFromStream(builder, in, &root, &errors) || !root.isObject()) {
    Log().error("network.json is not a JSON object, the defaults stay: {}", errors);
    return identity;
  }
  if (root.isMember("hostName")) {
    if (root["hostName"].isString() && !root["hostName"].asString().empty())
      identity.hostName = root["hostName"].asString();
    else
      Log().error("network.json: hostName is not a text");
  }
  if (root.isMember("addresses")) {
    std::vector<std::uint32_t> addresses;
    bool good = root["addresses"].isArray();
    for (const auto& item : good ? root["addresses"] : Json::Value(Json::arrayValue)) {
      const auto address = item.isString() ? ParseAddress(item.asString()) : std::nullopt;
      good = good && address.has_value();
      if (address) addresses.push_back(*address);
    }
    if (good)
      identity.addresses = addresses;
    else
      Log().error("network.json: addresses is not a list of dotted IPv4 texts");
  }
  if (root.isMember("adapters")) {
    std::vector<testing::NetbiosAdapter> adapters;
    bool good = root["adapters"].isArray();
    for (const auto& item : good ? root["adapters"] : Json::Value(Json::arrayValue)) {
      const auto mac = item.isObject() && item["mac"].isString() ? ParseMac(item["mac"].asString()) : std::nullopt;
      const bool lanaGood = item.isObject() && item["lana"].isUInt() && item["lana"].asUInt() <= 254;
      good = good && mac.has_value() && lanaGood;
      if (mac && lanaGood) adapters.push_back({static_cast<std::uint8_t>(item["lana"].asUInt()), *mac});
    }
    if (good)
      identity.adapters = adapters;
    else
      Log().error("network.json: adapters is not a list of {{\"lana\": 0..254, \"mac\": \"XX-XX-XX-XX-XX-XX\"}}");
  }
  return identity;
}

struct NetworkState {
  std::mutex mutex;
  std::optional<NetworkIdentity> identity;
  std::map<std::string, int> winsockFaults;
  std::map<std::uint8_t, std::uint8_t> netbiosFaults;

  NetworkIdentity& Identity() {
    if (!identity) identity = FromMachine();
    return *identity;
  }
};

NetworkState& State() {
  static NetworkState* const state = new NetworkState;
  return *state;
}

}  // namespace

NetworkIdentity CurrentNetworkIdentity() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return state.Identity();
}

std::optional<int> TakeWinsockFault(const std::string& step) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  const auto found = state.winsockFaults.find(step);
  if (found == state.winsockFaults.end()) return std::nullopt;
  const int code = found->second;
  state.winsockFaults.erase(found);
  return code;
}

std::optional<std::uint8_t> TakeNetbiosFault(std::uint8_t command) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  const auto found = state.netbiosFaults.find(command);
  if (found == state.netbiosFaults.end()) return std::nullopt;
  const std::uint8_t code = found->second;
  state.netbiosFaults.erase(found);
  return code;
}

}  // namespace winsim::detail

namespace winsim::testing {

using detail::State;

void SetHostName(const std::string& name) {
  std::lock_guard lock(State().mutex);
  State().Identity().hostName = name;
}

void SetHostAddresses(const std::vector<std::string>& dotted) {
  std::vector<std::uint32_t> addresses;
  for (const auto& text : dotted) {
    const auto address = detail::ParseAddress(text);
    if (!address) throw std::invalid_argument("not a dotted IPv4 address: " + text);
    addresses.push_back(*address);
  }
  std::lock_guard lock(State().mutex);
  State().Identity().addresses = addresses;
}

void SetNetbiosAdapters(const std::vector<NetbiosAdapter>& adapters) {
  std::lock_guard lock(State().mutex);
  State().Identity().adapters = adapters;
}

void FailWinsockStep(const std::string& step, int code) {
  std::lock_guard lock(State().mutex);
  State().winsockFaults[step] = code;
}

void FailNetbiosCommand(std::uint8_t command, std::uint8_t nrc) {
  std::lock_guard lock(State().mutex);
  State().netbiosFaults[command] = nrc;
}

void ResetNetwork() {
  std::lock_guard lock(State().mutex);
  State().identity.reset();
  State().winsockFaults.clear();
  State().netbiosFaults.clear();
}

}  // namespace winsim::testing
