#include "seal/passwords/PasswordStore.h"

#include <cstdint>
#include <memory>

#include <foundation/ThreadInstanceRegistry.h>
#include <foundation/crypto/SealTextCipher.h>
#include <foundation/logging/Log.h>
#include <windows.h>

WL_LOG_SOURCE("CPasswordStore")

namespace {

// A password file holds a few entries; a bigger file is kept as damaged
// rather than read into memory.
constexpr DWORD kMaxFileSize = 64u << 20;

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<void, HandleCloser>;

FileHandle OpenFile(const std::u16string& path, DWORD access, DWORD disposition) {
  HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
  return FileHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

enum class FileRead { Absent, Read, Unreadable };

// The whole file. A file that is there but cannot be read counts as
// damaged: it must not be replaced unseen.
FileRead ReadFileBytes(const std::u16string& path, std::string& bytes) {
  const FileHandle file = OpenFile(path, GENERIC_READ, OPEN_EXISTING);
  if (file == nullptr)
    return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES ? FileRead::Absent : FileRead::Unreadable;
  const DWORD size = GetFileSize(file.get(), nullptr);
  if (size == INVALID_FILE_SIZE || size > kMaxFileSize) return FileRead::Unreadable;
  bytes.resize(size);
  DWORD read = 0;
  if (size > 0 && !(ReadFile(file.get(), bytes.data(), size, &read, nullptr) && read == size))
    return FileRead::Unreadable;
  return FileRead::Read;
}

bool WriteFileBytes(const std::u16string& path, const std::string& bytes) {
  const FileHandle file = OpenFile(path, GENERIC_WRITE, CREATE_ALWAYS);
  if (file == nullptr) return false;
  DWORD written = 0;
  return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// The object of a stored text; null when the text does not give one.
seal_json::JsonPtr ReadStoredObject(const std::string& bytes) {
  const std::string text = bytes.substr(0, bytes.find('\0'));
  std::unique_ptr<char[]> plain;
  std::int32_t length = 0;
  GetSealTextCipher().DecryptSealInfoText(text, plain, length);
  if (plain == nullptr || length <= 0) return nullptr;
  seal_json::JsonPtr parsed = seal_json::ParseUpToZero(std::string_view(plain.get(), static_cast<std::size_t>(length)));
  if (!cJSON_IsObject(parsed.get())) return nullptr;
  return parsed;
}

void Log(int line, const char* text, const std::u16string& path) {
  WL_LOG_AT(Warning, line, "%s (%zu characters of path)", text, path.size());
}

}  // namespace

CPasswordStore::CPasswordStore() {
  const std::u16string path = GetPasswordFilePath();
  std::string bytes;
  const FileRead read = ReadFileBytes(path, bytes);
  if (read == FileRead::Read) object_ = ReadStoredObject(bytes);
  // An empty file holds nothing to keep; anything else that does not load
  // is the user's data and is kept aside before it is replaced.
  damaged_ = read == FileRead::Unreadable || (read == FileRead::Read && object_ == nullptr && !bytes.empty());
  if (damaged_) Log(__LINE__, "pwd.dat does not load", path);
  if (object_ == nullptr) object_.reset(cJSON_CreateObject());
}

void CPasswordStore::Save() {
  const std::u16string path = GetPasswordFilePath();
  const std::u16string temporary = path + u".tmp";
  const std::string text = GetSealTextCipher().EncryptSealInfoText(seal_json::PrintFormatted(object_.get()));
  if (!WriteFileBytes(temporary, text)) {
    Log(__LINE__, "pwd.dat.tmp cannot be written", temporary);
    DeleteFileW(temporary.c_str());
    return;
  }
  if (damaged_) {
    if (!MoveFileExW(path.c_str(), (path + u".bad").c_str(), MOVEFILE_REPLACE_EXISTING) &&
        GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
      Log(__LINE__, "the damaged pwd.dat cannot be kept aside; it is left as it is", path);
      DeleteFileW(temporary.c_str());
      return;
    }
    damaged_ = false;
  }
  if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    Log(__LINE__, "pwd.dat cannot be replaced", path);
    DeleteFileW(temporary.c_str());
  }
}

CPasswordStore& GetThreadPasswordStore() { return GetThreadInstanceOf<CPasswordStore>(); }
