#include "skf/testing.h"

#include <winsim/machine.h>
#include <winsim/usb_bus.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "FaultCounts.h"
#include "KeyStore.h"
#include "KeyText.h"
#include "SkfBuild.h"

namespace skf {

// The controls write key state as no library build: they list nothing.
const SkfBuild& ThisBuild() {
  static const SkfBuild build{"skf-testing", "", ""};
  return build;
}

}  // namespace skf

namespace skf::testing {

namespace {

std::filesystem::path UsbKeysFolder() { return winsim::MachineRoot() / "usbkeys"; }

void WriteJsonFile(const std::filesystem::path& path, const Json::Value& value) {
  std::filesystem::create_directories(path.parent_path());
  Json::StreamWriterBuilder builder;
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << Json::writeString(builder, value);
    if (!file) throw std::runtime_error("cannot write " + path.string());
  }
  std::filesystem::rename(temporary, path);
}

winsim::testing::UsbDevice DeviceOf(const skf::KeyState& key) { return {key.vid, key.pid, key.serial}; }

}  // namespace

BuildInfo InfoOf(Build build) {
  if (build == Build::MToken) return {"mtoken_gm3000_x86.dll", "055C", "E618"};
  return {"SKFAPI30718_x86.dll", "5448", "0004"};
}

std::filesystem::path BuiltLibrary(Build build) {
  return build == Build::MToken ? WINSIM_SKF_MTOKEN_FILE : WINSIM_SKF_SKFAPI_FILE;
}

std::string DefaultDeviceAuthKey() { return WINSIM_SKF_DEFAULT_DEVICE_AUTH_KEY; }

std::string CreateKey(const KeyOptions& options) {
  if (!ValidSerial(options.serial)) throw std::invalid_argument("a key serial is 1 to 32 of [0-9A-Za-z]");
  const std::string authKey = options.deviceAuthKey.empty() ? DefaultDeviceAuthKey() : options.deviceAuthKey;
  if (authKey.size() != 16) throw std::invalid_argument("a device-authentication key is 16 bytes");
  const BuildInfo info = InfoOf(options.build);
  skf::KeyState key;
  key.serial = options.serial;
  key.deviceName = options.name.empty() ? "USBKEY-" + options.serial : options.name;
  key.vid = info.vid;
  key.pid = info.pid;
  key.label = "Soft key " + options.serial;
  std::copy(authKey.begin(), authKey.end(), key.devAuthKey.begin());
  if (options.application) {
    KeyApplication application{*options.application, "ADMINPIN1234", 10, "USERPIN123", 10, 255, {}};
    if (options.withFile4) application.files.push_back({"4", 256, 255, 255});
    key.applications.push_back(std::move(application));
  }
  if (!SaveKey(key, false)) throw std::runtime_error("cannot write the key state of " + options.serial);
  if (options.plugged && !winsim::testing::PlugUsbDevice(DeviceOf(key)))
    throw std::runtime_error("cannot plug key " + options.serial);
  return key.deviceName;
}

std::optional<KeyState> ReadKey(const std::string& serial) {
  const auto stored = LoadKey(serial);
  if (!stored) return std::nullopt;
  return KeyState{stored->serial, stored->deviceName, stored->vid, stored->pid, stored->label,
                  Hex(stored->devAuthKey.data(), stored->devAuthKey.size()), stored->applications};
}

bool PlugKey(const std::string& serial) {
  const auto key = LoadKey(serial);
  return key && winsim::testing::PlugUsbDevice(DeviceOf(*key));
}

bool UnplugKey(const std::string& serial) {
  const auto key = LoadKey(serial);
  return key && winsim::testing::UnplugUsbDevice(key->vid, key->pid, key->serial);
}

void FailCall(const std::string& function, int nth, std::uint32_t code, bool fromThenOn) {
  if (nth < 1) throw std::invalid_argument("the n-th call counts from 1");
  // Under the counts' lock, so that no call slips between reading its count
  // and the rule that counts from it.
  FaultCountsLock lock;
  Json::Value faults = ReadJsonObject(FaultsPath());
  const Json::Value counts = ReadJsonObject(FaultCountsPath());
  Json::Value rule(Json::objectValue);
  rule["entry"] = function;
  rule["from"] = counts.get(function, 0).asInt64() + nth;
  rule["times"] = fromThenOn ? -1 : 1;
  rule["code"] = code;
  rule["lengthQuery"] = false;
  faults["rules"].append(std::move(rule));
  WriteJsonFile(FaultsPath(), faults);
}

void SetFaults(const Faults& faults) {
  Json::Value root(Json::objectValue);
  Json::Value rules(Json::arrayValue);
  for (const EntryFault& fault : faults.rules) {
    Json::Value rule(Json::objectValue);
    rule["entry"] = fault.entry;
    rule["from"] = fault.from;
    rule["times"] = fault.times;
    rule["code"] = fault.code;
    rule["lengthQuery"] = fault.lengthQueryOnly;
    rules.append(std::move(rule));
  }
  root["rules"] = std::move(rules);
  root["enumDevEmpty"] = faults.enumDevEmpty;
  if (faults.enumDevReportedLength) root["enumDevReportedLength"] = *faults.enumDevReportedLength;
  root["enumAppZeroLength"] = faults.enumAppZeroLength;
  Json::Value random(Json::arrayValue);
  for (const auto& bytes : faults.fixedRandom) random.append(Hex(bytes.data(), bytes.size()));
  root["random"] = std::move(random);
  std::error_code ignored;
  std::filesystem::remove(UsbKeysFolder() / "fault-counts.json", ignored);
  WriteJsonFile(UsbKeysFolder() / "faults.json", root);
}

void ClearFaults() {
  std::error_code ignored;
  std::filesystem::remove(UsbKeysFolder() / "faults.json", ignored);
  std::filesystem::remove(UsbKeysFolder() / "fault-counts.json", ignored);
}

std::vector<Json::Value> Calls() {
  std::vector<Json::Value> lines;
  std::ifstream file(UsbKeysFolder() / "calls.jsonl", std::ios::binary);
  Json::CharReaderBuilder builder;
  for (std::string text; std::getline(file, text);) {
    Json::Value line;
    std::string errors;
    std::istringstream stream(text);
    if (!Json::parseFromStream(builder, stream, &line, &errors))
      throw std::runtime_error("broken call log line: " + text);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<Json::Value> CallsOf(std::string_view entry) {
  std::vector<Json::Value> calls;
  for (Json::Value& line : Calls())
    if (line["entry"].asString() == entry) calls.push_back(std::move(line));
  return calls;
}

void ClearCalls() {
  std::error_code ignored;
  std::filesystem::remove(UsbKeysFolder() / "calls.jsonl", ignored);
}

}  // namespace skf::testing
