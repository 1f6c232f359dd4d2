// Device management: listing, connecting, locking and describing the keys
// plugged into the bus.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "EntryGuard.h"
#include "NameList.h"
#include "SkfBuild.h"

using namespace skf;

namespace {

// Zero-fills the field but keeps no room for a terminator: in a field of 32, a text of 3 bytes is
// followed by 29 zeros, while one of 32 or more fills it to the end.
void CopyText(CHAR* field, std::size_t width, const std::string& text) {
  std::memset(field, 0, width);
  std::memcpy(field, text.data(), std::min(width, text.size()));
}

}  // namespace

SKF_EXPORT ULONG SKF_EnumDev(BOOL present, LPSTR nameList, ULONG* size) {
  Json::Value arguments(Json::objectValue);
  arguments["present"] = present;
  arguments["buffer"] = nameList != nullptr;
  arguments["size"] = size == nullptr ? Json::Value() : Json::Value(*size);
  // The body touches no handle, so unlike the other entries here it does not take the table's
  // mutex.
  return RunEntry("SKF_EnumDev", arguments, nameList == nullptr, [&]() -> ULONG {
    if (size == nullptr) return SAR_INVALIDPARAMERR;
    // Every key this library sees is plugged, so both forms list the same.
    if (!present) LogProblem("SKF_EnumDev(FALSE) lists the plugged keys only");
    const FaultPlan faults = CurrentFaults();
    std::vector<std::string> names;
    if (!faults.enumDevEmpty)
      for (const KeyState& key : PluggedKeys()) names.push_back(key.deviceName);
    const ULONG result = AnswerNameList(NameList(names), nameList, size);
    // Overrides the size after the list has been answered, so the buffer and the result code stay
    // those of the real list.
    if (faults.enumDevReportedLength) *size = *faults.enumDevReportedLength;
    // arguments is captured by reference and RunEntry logs it after the body, so a value added
    // here still reaches the call log.
    arguments["listed"] = static_cast<Json::UInt>(names.size());
    return result;
  });
}

// Each call makes a Connection of its own, even for a key that is already connected, so lock,
// challenge and authentication are not shared between two handles to one key.
SKF_EXPORT ULONG SKF_ConnectDev(LPSTR name, DEVHANDLE* device) {
  Json::Value arguments(Json::objectValue);
  arguments["name"] = NameArgument(name);
  return RunEntry("SKF_ConnectDev", arguments, false, [&]() -> ULONG {
    if (name == nullptr || device == nullptr) return SAR_INVALIDPARAMERR;
    std::lock_guard lock(Handles().Mutex());
    for (const KeyState& key : PluggedKeys()) {
      if (key.deviceName != name) continue;
      auto connection = std::make_shared<Connection>();
      connection->serial = key.serial;
      connection->deviceName = key.deviceName;
      *device = Handles().Add(std::move(connection));
      return SAR_OK;
    }
    return SAR_DEVICE_REMOVED;
  });
}

SKF_EXPORT ULONG SKF_DisConnectDev(DEVHANDLE device) {
  Json::Value arguments(Json::objectValue);
  return RunEntry("SKF_DisConnectDev", arguments, false, [&]() -> ULONG {
    std::lock_guard lock(Handles().Mutex());
    // FindConnection stands here instead of CheckedConnection, which would answer
    // SAR_DEVICE_REMOVED for an unplugged key and keep its handle from being dropped.
    if (Handles().FindConnection(device) == nullptr) return SAR_INVALIDHANDLEERR;
    // Also for a key already pulled out: the connection's lock and handles go.
    Handles().DropConnection(device);
    return SAR_OK;
  });
}

// Checks the handle, waits for the lock file, then checks the handle again before the connection
// gets the lock. Locking does not nest: a connection that already holds the lock gets SAR_OK at
// once, and a single SKF_UnlockDev frees it.
SKF_EXPORT ULONG SKF_LockDev(DEVHANDLE device, ULONG timeoutMs) {
  Json::Value arguments(Json::objectValue);
  arguments["timeout"] = timeoutMs;
  return RunEntry("SKF_LockDev", arguments, false, [&]() -> ULONG {
    std::shared_ptr<Connection> connection;
    {
      std::lock_guard lock(Handles().Mutex());
      if (const ULONG checked = CheckedConnection(device, connection); checked != SAR_OK) return checked;
      if (connection->lock.Held()) return SAR_OK;
    }
    // Waits without the table's lock, so other connections can unlock meanwhile.
    DeviceLock taken;
    if (!taken.Acquire(LockPath(connection->serial), std::chrono::milliseconds(timeoutMs))) return SAR_TIMEOUTERR;
    std::lock_guard lock(Handles().Mutex());
    // The shared pointer kept the Connection alive during the wait, but its handle may have been
    // dropped. On this return the destructor of taken gives the file lock back.
    if (Handles().FindConnection(device) != connection) return SAR_INVALIDHANDLEERR;  // disconnected meanwhile
    connection->lock = std::move(taken);
    return SAR_OK;
  });
}

SKF_EXPORT ULONG SKF_UnlockDev(DEVHANDLE device) {
  Json::Value arguments(Json::objectValue);
  return RunEntry("SKF_UnlockDev", arguments, false, [&]() -> ULONG {
    std::lock_guard lock(Handles().Mutex());
    std::shared_ptr<Connection> connection;
    if (const ULONG checked = CheckedConnection(device, connection); checked != SAR_OK) return checked;
    if (!connection->lock.Held()) return SAR_FAIL;
    connection->lock.Release();
    return SAR_OK;
  });
}

SKF_EXPORT ULONG SKF_GetDevInfo(DEVHANDLE device, DEVINFO* info) {
  Json::Value arguments(Json::objectValue);
  return RunEntry("SKF_GetDevInfo", arguments, false, [&]() -> ULONG {
    if (info == nullptr) return SAR_INVALIDPARAMERR;
    std::lock_guard lock(Handles().Mutex());
    std::shared_ptr<Connection> connection;
    if (const ULONG checked = CheckedConnection(device, connection); checked != SAR_OK) return checked;
    const auto key = LoadKey(connection->serial);
    if (!key) return SAR_DEVICE_REMOVED;
    // Clears the whole structure first, so a field not set below reads as zero.
    std::memset(info, 0, sizeof *info);
    info->Version = {1, 0};
    CopyText(info->Manufacturer, sizeof info->Manufacturer, "Winsim soft keys");
    CopyText(info->Issuer, sizeof info->Issuer, ThisBuild().file);
    CopyText(info->Label, sizeof info->Label, key->label);
    // 32 bytes without a terminator when the serial fills the field.
    CopyText(info->SerialNumber, sizeof info->SerialNumber, key->serial);
    info->HWVersion = {1, 0};
    info->FirmwareVersion = {1, 0};
    info->AlgSymCap = SGD_SMS4_ECB;
    info->DevAuthAlgId = SGD_SMS4_ECB;
    // Space and buffer sizes are constants; creating applications does not lower FreeSpace.
    info->TotalSpace = 65536;
    info->FreeSpace = 65536;
    info->MaxECCBufferSize = 1024;
    info->MaxBufferSize = 1024;
    arguments["serial"] = key->serial;
    return SAR_OK;
  });
}
