#include "UsbKeyPass.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/text/StringUtility.h"
#include "seal/peripheral/KeyApplicationSettings.h"

namespace {

constexpr ULONG kDeviceListBytes = 1024;
constexpr ULONG kLockTimeoutMs = 255;
// An application list longer than this is not believed.
constexpr ULONG kApplicationListLimit = 64 * 1024;
// The longest device name the record's name field holds.
constexpr std::size_t kDeviceNameLimit = 127;
constexpr char kKeyFileName[] = "4";

// The names of a name list, read within its first `length` bytes only, so a
// list without its terminating zeros ends at the buffer's end. Empty names
// are skipped.
std::vector<std::string> NamesOf(const char* list, std::size_t length) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < length) {
    const char* start = list + at;
    const std::size_t size = std::find(start, list + length, '\0') - start;
    if (size > 0) names.emplace_back(start, size);
    at += size + 1;
  }
  return names;
}

// A connected key for one turn: unlocked and disconnected on every path.
class KeySession {
 public:
  explicit KeySession(const SkfFunctionTable& table) : table_(table) {}
  ~KeySession() { Close(); }
  KeySession(const KeySession&) = delete;
  KeySession& operator=(const KeySession&) = delete;

  // ConnectAndLockKey: 0, 0xA017 or 0xA018.
  std::uint32_t Open(const std::string& name) {
    std::string text = name;
    if (table_.Get<PFN_SKF_ConnectDev>(SkfEntry::SKF_ConnectDev)(text.data(), &device_) != SAR_OK) {
      device_ = nullptr;
      return kKeyConnectFailed;
    }
    if (table_.Get<PFN_SKF_LockDev>(SkfEntry::SKF_LockDev)(device_, kLockTimeoutMs) != SAR_OK) {
      Close();
      return kKeyLockFailed;
    }
    locked_ = true;
    return 0;
  }

  // UnlockAndDisconnectKey: 0, 0xA020 or 0xA018.
  std::uint32_t Close() {
    if (device_ == nullptr) return 0;
    std::uint32_t result = 0;
    if (locked_ && table_.Get<PFN_SKF_UnlockDev>(SkfEntry::SKF_UnlockDev)(device_) != SAR_OK)
      result = kKeyUnlockFailed;
    locked_ = false;
    if (table_.Get<PFN_SKF_DisConnectDev>(SkfEntry::SKF_DisConnectDev)(device_) != SAR_OK && result == 0)
      result = kKeyLockFailed;
    device_ = nullptr;
    return result;
  }

  // The pointer-sized device handle stays here, never in a record's field.
  DEVHANDLE Device() const { return device_; }

 private:
  const SkfFunctionTable& table_;
  DEVHANDLE device_ = nullptr;
  bool locked_ = false;
};

// Device authentication, then HLVNAPP with the settings' PINs and rights.
std::uint32_t CreateKeyApplication(const SkfFunctionTable& table, DEVHANDLE device, HAPPLICATION& application) {
  CKeyApplicationSettings::Values settings = GetKeyApplicationSettings().Get();
  struct Wiper {
    CKeyApplicationSettings::Values& values;
    ~Wiper() { CKeyApplicationSettings::Wipe(values); }
  } wiper{settings};

  BYTE random[32] = {};
  if (const ULONG result = table.Get<PFN_SKF_GenRandom>(SkfEntry::SKF_GenRandom)(device, random, 8); result != SAR_OK)
    return result;
  HANDLE sessionKey = nullptr;
  if (const ULONG result = table.Get<PFN_SKF_SetSymmKey>(SkfEntry::SKF_SetSymmKey)(
          device, settings.deviceAuthKey.data(), SGD_SMS4_ECB, &sessionKey);
      result != SAR_OK)
    return result;
  BLOCKCIPHERPARAM parameters{};
  if (const ULONG result = table.Get<PFN_SKF_EncryptInit>(SkfEntry::SKF_EncryptInit)(sessionKey, parameters);
      result != SAR_OK)
    return result;
  BYTE authData[32] = {};
  ULONG authLength = sizeof authData;
  if (const ULONG result =
          table.Get<PFN_SKF_Encrypt>(SkfEntry::SKF_Encrypt)(sessionKey, random, 16, authData, &authLength);
      result != SAR_OK)
    return result;
  if (authLength < 16) return SAR_FAIL;
  if (const ULONG result = table.Get<PFN_SKF_DevAuth>(SkfEntry::SKF_DevAuth)(device, authData, 16); result != SAR_OK)
    return result;

  std::string name = kKeyApplicationName;
  if (const ULONG result = table.Get<PFN_SKF_CreateApplication>(SkfEntry::SKF_CreateApplication)(
          device, name.data(), settings.adminPin.data(), settings.adminPinRetries, settings.userPin.data(),
          settings.userPinRetries, settings.createFileRights, &application);
      result != SAR_OK)
    return result;
  return table.Get<PFN_SKF_OpenApplication>(SkfEntry::SKF_OpenApplication)(device, name.data(), &application);
}

// InitKeyApplication: 0 when the key's first application (or the one just
// created) is open.
std::uint32_t InitKeyApplication(const SkfFunctionTable& table, DEVHANDLE device, HAPPLICATION& application) {
  const auto enumerate = table.Get<PFN_SKF_EnumApplication>(SkfEntry::SKF_EnumApplication);
  ULONG length = 0;
  if (enumerate(device, nullptr, &length) != SAR_OK) return kKeyApplicationQueryFailed;
  std::string firstName;
  // A length of 0 is an empty list: no second call into a buffer of no bytes.
  if (length > 0) {
    if (length > kApplicationListLimit) return kKeyApplicationQueryFailed;
    std::vector<char> list(length + 2, '\0');  // released on every path
    ULONG filled = length;
    if (const ULONG result = enumerate(device, list.data(), &filled); result != SAR_OK) return result;
    const std::size_t usable = std::min<std::size_t>(filled, length);
    firstName.assign(list.data(), std::find(list.data(), list.data() + usable, '\0'));
  }
  ULONG opened = SAR_APPLICATION_NOT_EXISTS;
  if (!firstName.empty())
    opened = table.Get<PFN_SKF_OpenApplication>(SkfEntry::SKF_OpenApplication)(device, firstName.data(), &application);
  if (opened != SAR_APPLICATION_NOT_EXISTS) return opened;
  return CreateKeyApplication(table, device, application);
}

// ProbeKeyApplication: 0 when the key's application holds the file "4".
std::uint32_t ProbeKeyApplication(const SkfFunctionTable& table, DEVHANDLE device) {
  HAPPLICATION application = nullptr;
  if (InitKeyApplication(table, device, application) != 0) return kKeyApplicationNotSetUp;
  FILEATTRIBUTE attributes{};
  std::string file = kKeyFileName;
  return table.Get<PFN_SKF_GetFileInfo>(SkfEntry::SKF_GetFileInfo)(application, file.data(), &attributes);
}

// The serial of DEVINFO: up to its first zero, at most its 32 bytes.
std::string SerialOf(const DEVINFO& info) {
  const char* serial = info.SerialNumber;
  return {serial, std::find(serial, serial + sizeof info.SerialNumber, '\0')};
}

// Reads one key; false ends the pass with `result`.
bool ReadKey(const SkfFunctionTable& table, const std::string& name, std::vector<KeyEntry>& entries,
             std::uint32_t& result) {
  KeySession session(table);
  if ((result = session.Open(name)) != 0) return false;
  DEVINFO info{};
  if ((result = table.Get<PFN_SKF_GetDevInfo>(SkfEntry::SKF_GetDevInfo)(session.Device(), &info)) != SAR_OK)
    return false;
  const std::int32_t state = ProbeKeyApplication(table, session.Device()) == 0 ? 2 : 1;
  entries.push_back({SerialOf(info), state, name});
  session.Close();
  return true;
}

}  // namespace

std::uint32_t WaitAndConnectKey(SkfFunctionTable& table, PeripheralDeviceList& devices, std::int32_t action,
                                const std::u16string& pid, const std::u16string& vid, const std::u16string& library,
                                std::int32_t kind, const ArrivalRetry& retry) {
  if (const std::uint32_t loaded = LoadSkfLibrary(table, library); loaded != 0) return loaded;
  const auto enumerate = table.Get<PFN_SKF_EnumDev>(SkfEntry::SKF_EnumDev);
  std::vector<char> list(kDeviceListBytes + 1, '\0');  // one zero past the buffer ends any name
  ULONG length = kDeviceListBytes;
  ULONG result = enumerate(TRUE, list.data(), &length);
  if (action == 1) {
    // The key may not be listed yet: try again a bounded number of times.
    for (int tried = 1; (result != SAR_OK || length == 0) && tried < retry.tries; ++tried) {
      Sleep(retry.pauseMs);
      std::fill(list.begin(), list.end(), '\0');
      length = kDeviceListBytes;
      result = enumerate(TRUE, list.data(), &length);
    }
    if (result != SAR_OK || length == 0) return result;  // no keys: a later arrival is seen again
  } else if (result != SAR_OK || length == 0) {
    devices.MarkRemovedDevices(kind, {});
    devices.SweepRemovedDevice();
    return result;
  }

  std::vector<KeyEntry> entries;
  for (const std::string& name : NamesOf(list.data(), std::min<std::size_t>(length, kDeviceListBytes))) {
    if (name.size() > kDeviceNameLimit) continue;  // no record could name it
    std::uint32_t failed = 0;
    if (!ReadKey(table, name, entries, failed)) return failed;
  }

  CStringUtility& text = GetStringUtility();
  for (const KeyEntry& entry : entries) {
    devices.AddOrMarkDevice(kind, action, entry.state,
                            {entry.name, pid, vid, text.StringToWide(entry.serial, CP_ACP), library});
    Sleep(200);
  }
  if (action == 2) {
    devices.MarkRemovedDevices(kind, entries);
    devices.SweepRemovedDevice();
  }
  return 0;
}
