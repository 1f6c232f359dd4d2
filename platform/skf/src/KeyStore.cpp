#include "KeyStore.h"

#include <json/json.h>
#include <unistd.h>
#include <winsim/machine.h>
#include <winsim/usb_bus.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "DeviceLock.h"
#include "KeyText.h"
#include "SkfBuild.h"
#include "SkfLog.h"

namespace skf {

namespace {

// How long a state write waits for a key another connection holds.
constexpr std::chrono::milliseconds kSaveLockWait{5000};

std::filesystem::path StatePath(const std::string& serial) { return KeysFolder() / (serial + ".json"); }

Json::Value ApplicationJson(const KeyApplication& application) {
  Json::Value value(Json::objectValue);
  value["name"] = AnsiToUtf8(application.name);
  value["adminPin"] = application.adminPin;
  value["adminRetries"] = application.adminRetries;
  value["userPin"] = application.userPin;
  value["userRetries"] = application.userRetries;
  value["createFileRights"] = application.createFileRights;
  Json::Value files(Json::arrayValue);
  for (const KeyFile& file : application.files) {
    Json::Value entry(Json::objectValue);
    entry["name"] = AnsiToUtf8(file.name);
    entry["size"] = file.size;
    entry["readRights"] = file.readRights;
    entry["writeRights"] = file.writeRights;
    files.append(std::move(entry));
  }
  value["files"] = std::move(files);
  return value;
}

KeyApplication ApplicationFrom(const Json::Value& value) {
  KeyApplication application;
  application.name = Utf8ToAnsi(value["name"].asString());
  application.adminPin = value["adminPin"].asString();
  application.adminRetries = value["adminRetries"].asUInt();
  application.userPin = value["userPin"].asString();
  application.userRetries = value["userRetries"].asUInt();
  application.createFileRights = value["createFileRights"].asUInt();
  for (const Json::Value& entry : value["files"]) {
    application.files.push_back({Utf8ToAnsi(entry["name"].asString()), entry["size"].asUInt(),
                                 entry["readRights"].asUInt(), entry["writeRights"].asUInt()});
  }
  return application;
}

bool WriteState(const KeyState& key) {
  Json::Value root(Json::objectValue);
  root["serial"] = key.serial;
  root["deviceName"] = AnsiToUtf8(key.deviceName);
  root["vid"] = key.vid;
  root["pid"] = key.pid;
  root["label"] = AnsiToUtf8(key.label);
  root["devAuthKey"] = Hex(key.devAuthKey.data(), key.devAuthKey.size());
  Json::Value applications(Json::arrayValue);
  for (const KeyApplication& application : key.applications) applications.append(ApplicationJson(application));
  root["applications"] = std::move(applications);

  Json::StreamWriterBuilder builder;
  builder["emitUTF8"] = true;
  const std::filesystem::path target = StatePath(key.serial);
  const std::filesystem::path temporary = target.string() + "." + std::to_string(::getpid()) + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << Json::writeString(builder, root) << '\n';
    if (!file) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  return !error;
}

}  // namespace

std::filesystem::path KeysFolder() { return winsim::MachineRoot() / "usbkeys"; }

bool ValidSerial(const std::string& serial) {
  return !serial.empty() && serial.size() <= 32 &&
         std::all_of(serial.begin(), serial.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

std::filesystem::path LockPath(const std::string& serial) { return KeysFolder() / (serial + ".lock"); }

std::optional<KeyState> LoadKey(const std::string& serial) {
  if (!ValidSerial(serial)) return std::nullopt;
  std::ifstream file(StatePath(serial), std::ios::binary);
  if (!file) return std::nullopt;
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  if (!Json::parseFromStream(builder, file, &root, &errors) || !root.isObject()) {
    LogProblem("key state " + serial + " is not a JSON object: " + errors);
    return std::nullopt;
  }
  KeyState key;
  key.serial = root["serial"].asString();
  key.deviceName = Utf8ToAnsi(root["deviceName"].asString());
  key.vid = root["vid"].asString();
  key.pid = root["pid"].asString();
  key.label = Utf8ToAnsi(root["label"].asString());
  const auto authKey = FromHex(root["devAuthKey"].asString());
  if (!authKey || authKey->size() != key.devAuthKey.size()) {
    LogProblem("key state " + serial + " has no 16-byte device-authentication key");
    return std::nullopt;
  }
  std::copy(authKey->begin(), authKey->end(), key.devAuthKey.begin());
  for (const Json::Value& application : root["applications"]) key.applications.push_back(ApplicationFrom(application));
  return key;
}

bool SaveKey(const KeyState& key, bool lockHeld) {
  if (!ValidSerial(key.serial)) return false;
  std::error_code ignored;
  std::filesystem::create_directories(KeysFolder(), ignored);
  if (lockHeld) return WriteState(key);
  DeviceLock lock;
  if (!lock.Acquire(LockPath(key.serial), kSaveLockWait)) {
    LogProblem("key state " + key.serial + " cannot be written: the key stays locked");
    return false;
  }
  return WriteState(key);
}

std::vector<KeyState> PluggedKeys() {
  std::vector<KeyState> keys;
  const SkfBuild& build = ThisBuild();
  for (const winsim::testing::UsbDevice& device : winsim::testing::PresentUsbDevices()) {
    if (device.vid != build.vid || device.pid != build.pid) continue;
    if (auto key = LoadKey(device.serial)) keys.push_back(std::move(*key));
  }
  return keys;
}

bool IsPlugged(const std::string& serial) {
  const SkfBuild& build = ThisBuild();
  for (const winsim::testing::UsbDevice& device : winsim::testing::PresentUsbDevices())
    if (device.vid == build.vid && device.pid == build.pid && device.serial == serial) return true;
  return false;
}

}  // namespace skf
