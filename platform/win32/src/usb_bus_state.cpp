/*
 * Keeps the list of plugged USB devices in a JSON file shared between processes, with a copy
 * cached in each process. Lookups are answered from the cache, which is filled on first use and
 * again when the machine root changes. Adding or removing takes the cache mutex, then the file
 * lock, reads the file afresh, applies the change, writes it back and makes the result the new
 * cache. The remaining functions turn a device into the interface path and hardware IDs, and
 * convert GUIDs to and from text.
 */
#include "usb_bus_state.h"

#include <fcntl.h>
#include <json/json.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include "log.h"
#include "winsim/machine.h"

namespace winsim::detail {

namespace {

// Worked out on each call, because the machine root can change while the process runs.
std::filesystem::path BusFolder() { return MachineRoot() / "usb"; }

// Serialises the read-merge-write of devices.json across processes.
class BusFileLock {
 public:
  // Waits until no other process holds the lock. The folder is created first, since opening with
  // O_CREAT makes the file but not its directory.
  BusFileLock() {
    std::error_code ignored;
    std::filesystem::create_directories(BusFolder(), ignored);
    // The lock has a file of its own because WriteFile replaces devices.json by renaming: a lock
    // on that file would stay with the replaced one. O_CLOEXEC keeps a program started meanwhile
    // from inheriting the descriptor and with it the lock.
    fd_ = ::open((BusFolder() / "devices.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~BusFileLock() {
    // Closing the descriptor also gives up the flock.
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  BusFileLock(const BusFileLock&) = delete;
  BusFileLock& operator=(const BusFileLock&) = delete;

 private:
  int fd_ = -1;
};

// A missing file means an empty bus and is not worth a warning. BusDevices gets here without the
// file lock; as WriteFile swaps in a finished file, such a read meets the old or the new list, not
// a half-written one.
std::vector<UsbDevice> ReadFile() {
  std::vector<UsbDevice> devices;
  std::ifstream file(BusFolder() / "devices.json", std::ios::binary);
  if (!file) return devices;
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  if (!Json::parseFromStream(builder, file, &root, &errors) || !root.isArray()) {
    Log().warn("usb bus: devices.json is not a JSON array, the bus starts empty: {}", errors);
    return devices;
  }
  for (const Json::Value& entry : root) {
    UsbDevice device;
    device.vid = NormalizeUsbId(entry["vid"].asString());
    device.pid = NormalizeUsbId(entry["pid"].asString());
    device.serial = entry["serial"].asString();
    device.revision = entry.get("revision", "0100").asString();
    // Only the classes named in the file count, whatever a new UsbDevice starts with.
    device.classes.clear();
    for (const Json::Value& text : entry["classes"]) {
      GUID guid{};
      // Text that is not a GUID is left out, while the device itself stays.
      if (testing::ParseGuidText(text.asString(), guid)) device.classes.push_back(guid);
    }
    // NormalizeUsbId returns empty for a missing or malformed ID. Only this entry is dropped; the
    // rest of the list is still read.
    if (device.vid.empty() || device.pid.empty()) {
      Log().warn("usb bus: a device of devices.json has no valid VID/PID and is ignored");
      continue;
    }
    devices.push_back(std::move(device));
  }
  return devices;
}

void WriteFile(const std::vector<UsbDevice>& devices) {
  Json::Value root(Json::arrayValue);
  for (const UsbDevice& device : devices) {
    Json::Value entry(Json::objectValue);
    entry["vid"] = device.vid;
    entry["pid"] = device.pid;
    entry["serial"] = device.serial;
    entry["revision"] = device.revision;
    Json::Value classes(Json::arrayValue);
    for (const GUID& guid : device.classes) classes.append(testing::GuidText(guid));
    entry["classes"] = std::move(classes);
    root.append(std::move(entry));
  }
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "  ";
  const std::filesystem::path target = BusFolder() / "devices.json";
  // The process ID keeps two processes from writing the same temporary file: process 4321 writes
  // devices.json.4321. It lies in the same folder so that the rename stays within one file system.
  const std::filesystem::path temporary = BusFolder() / ("devices.json." + std::to_string(::getpid()));
  {
    // The inner block closes the stream, and so flushes it, before the rename below.
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << Json::writeString(builder, root) << '\n';
    if (!file) {
      Log().warn("usb bus: cannot write {}", temporary.string());
      return;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) Log().warn("usb bus: cannot replace devices.json: {}", error.message());
}

struct Cache {
  std::mutex mutex;
  // Empty until the first read, and therefore unequal to any path, which makes LoadedLocked read
  // the file.
  std::optional<std::filesystem::path> root;  // the machine the list was read from
  std::vector<UsbDevice> devices;
};

Cache& TheCache() {
  static auto* cache = new Cache();  // device libraries may read it while the process ends
  return *cache;
}

// Under the cache's mutex: the list of the current machine, read on first use.
std::vector<UsbDevice>& LoadedLocked(Cache& cache) {
  const std::filesystem::path root = MachineRoot();
  if (cache.root != root) {
    cache.devices = ReadFile();
    cache.root = root;
  }
  return cache.devices;
}

// Compares exactly, so vid and pid must be in the form NormalizeUsbId gives; "055c" would not
// match "055C".
bool SameDevice(const UsbDevice& device, std::string_view vid, std::string_view pid, std::string_view serial) {
  return device.vid == vid && device.pid == pid && device.serial == serial;
}

// Widens byte by byte, which is right for ASCII only.
std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

// "055c" becomes "055C"; "55c" and "05xc" become empty. The casts to unsigned char are needed
// because the ctype functions are undefined for negative values.
std::string NormalizeUsbId(std::string_view text) {
  if (text.size() != 4) return {};
  std::string id;
  for (const char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
    id.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return id;
}

// Returns a copy that can be used without the mutex. Changes by other processes show up once this
// process adds or removes a device itself.
std::vector<UsbDevice> BusDevices() {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  return LoadedLocked(cache);
}

bool AddBusDevice(const UsbDevice& device) {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  // Called for its effect on cache.root: the code below replaces only cache.devices, and with a
  // stale root the next lookup would read the file again.
  LoadedLocked(cache);
  // Held until the function returns, so no other process using this lock can write between the
  // read and the write.
  BusFileLock fileLock;
  std::vector<UsbDevice> devices = ReadFile();  // what other processes did since
  if (std::any_of(devices.begin(), devices.end(),
                  [&](const UsbDevice& d) { return SameDevice(d, device.vid, device.pid, device.serial); })) {
    // Nothing is written, but the fresh list is kept since it may hold changes by other processes.
    cache.devices = std::move(devices);
    return false;
  }
  devices.push_back(device);
  WriteFile(devices);
  cache.devices = std::move(devices);
  return true;
}

// Follows the same steps as AddBusDevice. `removed` is left untouched when nothing matches.
bool RemoveBusDevice(std::string_view vid, std::string_view pid, std::string_view serial, UsbDevice& removed) {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  LoadedLocked(cache);
  BusFileLock fileLock;
  std::vector<UsbDevice> devices = ReadFile();
  const auto found =
      std::find_if(devices.begin(), devices.end(), [&](const UsbDevice& d) { return SameDevice(d, vid, pid, serial); });
  if (found == devices.end()) {
    cache.devices = std::move(devices);
    return false;
  }
  removed = *found;
  devices.erase(found);
  WriteFile(devices);
  cache.devices = std::move(devices);
  return true;
}

bool ExposesClass(const UsbDevice& device, const GUID& classGuid) {
  return std::find(device.classes.begin(), device.classes.end(), classGuid) != device.classes.end();
}

std::u16string InterfacePath(const UsbDevice& device, const GUID& classGuid) {
  std::string guid = testing::GuidText(classGuid);
  // The GUID is lower case in the path, while VID and PID keep their upper case.
  std::transform(guid.begin(), guid.end(), guid.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
  return u"\\\\?\\USB#VID_" + Widen(device.vid) + u"&PID_" + Widen(device.pid) + u"#" + Widen(device.serial) + u"#" +
         Widen(guid);
}

// The more specific ID comes first. The zeros are pushed singly because appending a literal stops
// at its first zero. For VID 055C, PID E618 and revision 0100 the result is 30 + 1 + 21 + 1 + 1 =
// 54 characters.
std::u16string HardwareIds(const UsbDevice& device) {
  const std::u16string base = u"USB\\VID_" + Widen(device.vid) + u"&PID_" + Widen(device.pid);
  std::u16string ids = base + u"&REV_" + Widen(device.revision);
  ids.push_back(u'\0');
  ids += base;
  ids.push_back(u'\0');
  ids.push_back(u'\0');
  return ids;
}

}  // namespace winsim::detail

namespace winsim::testing {

// Upper-case text of 38 characters, which with its terminating zero fits the 40 bytes.
std::string GuidText(const GUID& guid) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                guid.Data4[6], guid.Data4[7]);
  return text;
}

// All checks come before the first write, so `guid` is unchanged when the answer is false. Both
// letter cases are accepted.
bool ParseGuidText(std::string_view text, GUID& guid) {
  // {8-4-4-4-12}
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  std::string digits;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    const char c = text[i];
    // The dashes, counted with the opening brace at 0: eight digits fill 1 to 8, so the first dash
    // is at 9, then each group of four digits puts the next one five further on.
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (c != '-') return false;
      continue;
    }
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    digits.push_back(c);
  }
  // The loop has left exactly 32 hexadecimal digits, so stoul always finds a number and none of
  // the ranges below runs past the end.
  const auto hex = [&](std::size_t at, std::size_t count) {
    return static_cast<std::uint32_t>(std::stoul(digits.substr(at, count), nullptr, 16));
  };
  guid.Data1 = hex(0, 8);
  guid.Data2 = static_cast<WORD>(hex(8, 4));
  guid.Data3 = static_cast<WORD>(hex(12, 4));
  // Two digits per byte after the first 16: byte 0 is read at 16, byte 7 at 30.
  for (std::size_t i = 0; i < 8; ++i) guid.Data4[i] = static_cast<BYTE>(hex(16 + 2 * i, 2));
  return true;
}

std::vector<UsbDevice> PresentUsbDevices() { return detail::BusDevices(); }

}  // namespace winsim::testing
