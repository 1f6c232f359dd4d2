// Applications and files: listing, opening and creating the key's
// applications, and describing their files.
#include <algorithm>
#include <cstring>

#include "EntryGuard.h"
#include "NameList.h"

using namespace skf;

namespace {

bool InRange(std::size_t value, std::size_t low, std::size_t high) { return value >= low && value <= high; }

// The pointer leads into the key's own vector, or is null when no application has that name. It
// holds only while that KeyState lives and its applications are not added to, so
// SKF_CreateApplication just tests it for null before its push_back.
const KeyApplication* FindApplication(const KeyState& key, const std::string& name) {
  const auto found = std::find_if(key.applications.begin(), key.applications.end(),
                                  [&](const KeyApplication& application) { return application.name == name; });
  return found == key.applications.end() ? nullptr : &*found;
}

}  // namespace

SKF_EXPORT ULONG SKF_EnumApplication(DEVHANDLE device, LPSTR nameList, ULONG* size) {
  Json::Value arguments(Json::objectValue);
  arguments["buffer"] = nameList != nullptr;
  arguments["size"] = size == nullptr ? Json::Value() : Json::Value(*size);
  // A null nameList makes this a length query, which RunEntry has to know because a fault rule may
  // apply to such queries only. The same null goes on to AnswerNameList, so one body serves both
  // forms of the call.
  return RunEntry("SKF_EnumApplication", arguments, nameList == nullptr, [&]() -> ULONG {
    if (size == nullptr) return SAR_INVALIDPARAMERR;
    std::lock_guard lock(Handles().Mutex());
    std::shared_ptr<Connection> connection;
    if (const ULONG checked = CheckedConnection(device, connection); checked != SAR_OK) return checked;
    const auto key = LoadKey(connection->serial);
    if (!key) return SAR_DEVICE_REMOVED;
    // The injected zero length comes after the handle and key checks, so a stale handle still
    // answers SAR_INVALIDHANDLEERR. nameList is left unwritten.
    if (CurrentFaults().enumAppZeroLength) {
      *size = 0;
      return SAR_OK;
    }
    std::vector<std::string> names;
    for (const KeyApplication& application : key->applications) names.push_back(application.name);
    return AnswerNameList(NameList(names), nameList, size);
  });
}

SKF_EXPORT ULONG SKF_OpenApplication(DEVHANDLE device, LPSTR name, HAPPLICATION* application) {
  Json::Value arguments(Json::objectValue);
  arguments["name"] = NameArgument(name);
  return RunEntry("SKF_OpenApplication", arguments, false, [&]() -> ULONG {
    if (name == nullptr || application == nullptr) return SAR_INVALIDPARAMERR;
    std::lock_guard lock(Handles().Mutex());
    std::shared_ptr<Connection> connection;
    if (const ULONG checked = CheckedConnection(device, connection); checked != SAR_OK) return checked;
    const auto key = LoadKey(connection->serial);
    if (!key) return SAR_DEVICE_REMOVED;
    // The handle made below keeps the name and the device handle, not a pointer into this
    // KeyState, which is gone when the call ends. Later calls load the key afresh and look the
    // name up again.
    if (FindApplication(*key, name) == nullptr) return SAR_APPLICATION_NOT_EXISTS;
    *application = Handles().Add(ApplicationHandle{reinterpret_cast<std::uintptr_t>(device), name});
    return SAR_OK;
  });
}

// Needs a connection that SKF_DevAuth has authenticated, and answers SAR_USER_NOT_LOGGED_IN before
// it judges name, PIN lengths or retry counts. The key is saved before the handle is made, so a
// failed save gives the caller none. On success the new application is already open.
SKF_EXPORT ULONG SKF_CreateApplication(DEVHANDLE device, LPSTR name, LPSTR adminPin, DWORD adminPinRetries,
                                       LPSTR userPin, DWORD userPinRetries, DWORD createFileRights,
                                       HAPPLICATION* application) {
  Json::Value arguments(Json::objectValue);
  arguments["name"] = NameArgument(name);
  // PINs only by their length.
  arguments["adminPinLength"] = adminPin == nullptr ? Json::Value() : Json::Value(Json::UInt(std::strlen(adminPin)));
  arguments["adminPinRetries"] = adminPinRetries;
  arguments["userPinLength"] = userPin == nullptr ? Json::Value() : Json::Value(Json::UInt(std::strlen(userPin)));
  arguments["userPinRetries"] = userPinRetries;
  arguments["createFileRights"] = createFileRights;
  return RunEntry("SKF_CreateApplication", arguments, false, [&]() -> ULONG {
    if (name == nullptr || adminPin == nullptr || userPin == nullptr || application == nullptr)
      return SAR_INVALIDPARAMERR;
    std::lock_guard lock(Handles().Mutex());
    std::shared_ptr<Connection> connection;
    if (const ULONG checked = CheckedConnection(device, connection); checked != SAR_OK) return checked;
    if (!connection->authenticated) return SAR_USER_NOT_LOGGED_IN;
    // strlen counts bytes, not characters: sixteen two-byte characters make 32 and are refused,
    // and an empty name fails the lower bound.
    if (!InRange(std::strlen(name), 1, 31)) return SAR_APPLICATION_NAME_INVALID;
    if (!InRange(std::strlen(adminPin), 6, 16) || !InRange(std::strlen(userPin), 6, 16)) return SAR_PIN_LEN_RANGE;
    if (!InRange(adminPinRetries, 1, 15) || !InRange(userPinRetries, 1, 15)) return SAR_INVALIDPARAMERR;
    auto key = LoadKey(connection->serial);
    if (!key) return SAR_DEVICE_REMOVED;
    if (FindApplication(*key, name) != nullptr) return SAR_APPLICATION_EXISTS;
    key->applications.push_back({name, adminPin, adminPinRetries, userPin, userPinRetries, createFileRights, {}});
    if (!SaveKey(*key, connection->lock.Held())) return SAR_FAIL;
    *application = Handles().Add(ApplicationHandle{reinterpret_cast<std::uintptr_t>(device), name});
    return SAR_OK;
  });
}

// Goes from the application handle to its connection, then to the stored key, the application by
// name and last the file by name, so a key unplugged since the opening is noticed here.
SKF_EXPORT ULONG SKF_GetFileInfo(HAPPLICATION application, LPSTR fileName, FILEATTRIBUTE* info) {
  Json::Value arguments(Json::objectValue);
  arguments["file"] = NameArgument(fileName);
  return RunEntry("SKF_GetFileInfo", arguments, false, [&]() -> ULONG {
    if (fileName == nullptr || info == nullptr) return SAR_INVALIDPARAMERR;
    std::lock_guard lock(Handles().Mutex());
    const ApplicationHandle* opened = Handles().FindApplication(application);
    if (opened == nullptr) return SAR_INVALIDHANDLEERR;
    std::shared_ptr<Connection> connection;
    if (const ULONG checked = CheckedConnection(reinterpret_cast<void*>(opened->connection), connection);
        checked != SAR_OK)
      return checked;
    const auto key = LoadKey(connection->serial);
    // A key that cannot be loaded and an application no longer stored both end in
    // SAR_APPLICATION_NOT_EXISTS.
    const KeyApplication* found = key ? FindApplication(*key, opened->name) : nullptr;
    if (found == nullptr) return SAR_APPLICATION_NOT_EXISTS;
    const auto file = std::find_if(found->files.begin(), found->files.end(),
                                   [&](const KeyFile& candidate) { return candidate.name == fileName; });
    if (file == found->files.end()) return SAR_FILE_NOT_EXIST;
    std::memset(info, 0, sizeof *info);
    // At most one byte less than the field is copied and the memset supplies the terminator, so a
    // name too long for the field is cut but still ends in zero.
    std::memcpy(info->FileName, file->name.data(), std::min(file->name.size(), sizeof info->FileName - 1));
    info->FileSize = file->size;
    info->ReadRights = file->readRights;
    info->WriteRights = file->writeRights;
    return SAR_OK;
  });
}
