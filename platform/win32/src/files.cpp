// File handles: CreateFileW and the calls on the handle it answers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "file_info.h"
#include "file_paths.h"
#include "file_time.h"
#include "kernel_object.h"
#include "last_error.h"
#include "log.h"
#include "win32/files.h"
#include "win32/kernel.h"

namespace {

using winsim::detail::Log;
using winsim::detail::ObjectKind;

// Owns one descriptor and closes it when the last shared_ptr goes, so a call still holding the
// object from FileOf keeps the descriptor open even if the handle leaves the table meanwhile.
class FileObject final : public winsim::detail::KernelObject {
 public:
  explicit FileObject(int fd) : fd_(fd) {}
  ~FileObject() override { close(fd_); }
  ObjectKind Kind() const override { return ObjectKind::File; }
  int Fd() const { return fd_; }

 private:
  const int fd_;
};

// Null means the lookup failed; callers then return their own failure value without setting an
// error themselves.
std::shared_ptr<FileObject> FileOf(HANDLE handle, const char* caller) {
  return winsim::detail::FindObject<FileObject>(handle, ObjectKind::File, caller);
}

// Refuses a call that passes an OVERLAPPED rather than running it synchronously; on true the
// caller must return FALSE, with the error already set.
bool RejectOverlapped(LPVOID overlapped, const char* caller) {
  if (overlapped == nullptr) return false;
  Log().warn("{}: overlapped input and output is not modelled", caller);
  SetLastError(ERROR_INVALID_PARAMETER);
  return true;
}

}  // namespace

// Translates access and disposition into open flags, screens out folders and clashes with
// CREATE_NEW, then wraps the descriptor in a FileObject. Failure is INVALID_HANDLE_VALUE, not
// null. The share mode, security attributes and template are not used.
extern "C" HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES attributes,
                              DWORD disposition, DWORD flags, HANDLE templateFile) {
  const auto host = winsim::detail::HostPathOf(path);
  if (!host) return INVALID_HANDLE_VALUE;
  const bool reads = (access & GENERIC_READ) != 0;
  const bool writes = (access & GENERIC_WRITE) != 0;
  // Access that asks for neither reading nor writing still opens read-only, since open needs one
  // of the three modes.
  int openFlags = O_CLOEXEC | (writes ? (reads ? O_RDWR : O_WRONLY) : O_RDONLY);
  switch (disposition) {
    case CREATE_NEW: openFlags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: openFlags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: openFlags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
      // POSIX leaves O_TRUNC with O_RDONLY unspecified, so truncation without GENERIC_WRITE is
      // refused up front.
      if (!writes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      openFlags |= O_TRUNC;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  // Taken before open, because afterwards a file just created could not be told from one that was
  // already there.
  struct stat before {};
  const bool existed = stat(host->c_str(), &before) == 0;
  if (existed && S_ISDIR(before.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);  // folders are not opened as files here
    return INVALID_HANDLE_VALUE;
  }
  if (existed && disposition == CREATE_NEW) {
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
  }
  // The mode counts only when open creates the file, and the umask still applies; an existing file
  // keeps its permissions.
  const mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
  const int fd = open(host->c_str(), openFlags, mode);
  if (fd < 0) {
    const int error = errno;
    // Another process can create the file between stat and open; O_EXCL catches that, and the
    // caller gets the same code as above.
    if (error == EEXIST) {
      SetLastError(ERROR_FILE_EXISTS);
    } else {
      winsim::detail::SetLastErrorForPath(error, *host);
    }
    return INVALID_HANDLE_VALUE;
  }
  // Opening an existing file with CREATE_ALWAYS or OPEN_ALWAYS says so.
  SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                        : ERROR_SUCCESS);
  return winsim::detail::HandleTable::Instance().Insert(std::make_shared<FileObject>(fd));
}

// Loops until the count is met or the file ends, since read may return less than asked. With 10
// bytes wanted and 6 left, the passes give 6 and then 0, and the call succeeds with bytesRead 6.
extern "C" BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPVOID overlapped) {
  if (bytesRead != nullptr) *bytesRead = 0;
  if (RejectOverlapped(overlapped, "ReadFile")) return FALSE;
  const auto object = FileOf(file, "ReadFile");
  if (object == nullptr) return FALSE;
  auto* target = static_cast<char*>(buffer);
  DWORD total = 0;
  while (total < bytesToRead) {
    const ssize_t got = read(object->Fd(), target + total, bytesToRead - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      // The object keeps its descriptor open, so EBADF here means it was not opened for reading;
      // that is reported as denied access, not as a bad handle.
      winsim::detail::SetLastErrorFromErrno(errno == EBADF ? EACCES : errno);
      // Bytes read before the failure are still reported, because the file position has moved past
      // them.
      if (bytesRead != nullptr) *bytesRead = total;
      return FALSE;
    }
    if (got == 0) break;  // end of file: success with fewer bytes
    total += static_cast<DWORD>(got);
  }
  if (bytesRead != nullptr) *bytesRead = total;
  return TRUE;
}

extern "C" BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPVOID overlapped) {
  if (bytesWritten != nullptr) *bytesWritten = 0;
  if (RejectOverlapped(overlapped, "WriteFile")) return FALSE;
  const auto object = FileOf(file, "WriteFile");
  if (object == nullptr) return FALSE;
  const auto* source = static_cast<const char*>(buffer);
  DWORD total = 0;
  while (total < bytesToWrite) {
    // A short write is not an error; the next pass continues at the first byte not yet written.
    const ssize_t put = write(object->Fd(), source + total, bytesToWrite - total);
    if (put < 0) {
      if (errno == EINTR) continue;
      winsim::detail::SetLastErrorFromErrno(errno == EBADF ? EACCES : errno);
      if (bytesWritten != nullptr) *bytesWritten = total;
      return FALSE;
    }
    total += static_cast<DWORD>(put);
  }
  if (bytesWritten != nullptr) *bytesWritten = total;
  return TRUE;
}

// The low half is the result and the high half goes to sizeHigh: 0x100000005 bytes give 5 and 1.
extern "C" DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  const auto object = FileOf(file, "GetFileSize");
  if (object == nullptr) return INVALID_FILE_SIZE;
  struct stat info {};
  if (fstat(object->Fd(), &info) != 0) {
    winsim::detail::SetLastErrorFromErrno(errno);
    return INVALID_FILE_SIZE;
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);  // INVALID_FILE_SIZE may be a true low part
  return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

extern "C" DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method) {
  const auto object = FileOf(file, "SetFilePointer");
  if (object == nullptr) return INVALID_SET_FILE_POINTER;
  int whence;
  switch (method) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_SET_FILE_POINTER;
  }
  // With distanceHigh the two halves form one signed 64-bit offset. Both pass through DWORD so
  // that a negative low half does not sign-extend over the high one: high -1 and low -10 give -10.
  // Without it, distance itself is signed.
  const std::int64_t offset =
      distanceHigh != nullptr
          ? static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                      static_cast<DWORD>(distance))
          : distance;
  const off_t current = lseek(object->Fd(), 0, SEEK_CUR);
  // Measuring the end moves the position, so current is read first and put back if the target is
  // refused.
  const off_t base = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? current : lseek(object->Fd(), 0, SEEK_END));
  if (base < 0 || base + offset < 0) {
    lseek(object->Fd(), current, SEEK_SET);
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  const off_t position = lseek(object->Fd(), static_cast<off_t>(base + offset), SEEK_SET);
  if (position < 0) {
    winsim::detail::SetLastErrorFromErrno(errno);
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(position) >> 32);
  // Cleared because 0xFFFFFFFF can be a real low half of the position, and then only the last
  // error tells success from failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(static_cast<std::uint64_t>(position) & 0xFFFFFFFFu);
}

extern "C" BOOL FlushFileBuffers(HANDLE file) {
  const auto object = FileOf(file, "FlushFileBuffers");
  if (object == nullptr) return FALSE;
  if (fsync(object->Fd()) != 0) {
    winsim::detail::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  const auto object = FileOf(file, "GetFileTime");
  if (object == nullptr) return FALSE;
  struct stat info {};
  if (fstat(object->Fd(), &info) != 0) {
    winsim::detail::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  const WIN32_FILE_ATTRIBUTE_DATA data = winsim::detail::AttributeDataOf(object->Fd(), "", info);
  if (creation != nullptr) *creation = data.ftCreationTime;
  if (lastAccess != nullptr) *lastAccess = data.ftLastAccessTime;
  if (lastWrite != nullptr) *lastWrite = data.ftLastWriteTime;
  return TRUE;
}

extern "C" BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess,
                            const FILETIME* lastWrite) {
  const auto object = FileOf(file, "SetFileTime");
  if (object == nullptr) return FALSE;
  if (creation != nullptr) {
    static std::atomic<bool> reported{false};
    // The exchange lets just the first call log, even when threads race.
    if (!reported.exchange(true))
      Log().warn("SetFileTime: the creation time cannot be changed on this machine; it is left alone");
  }
  // UTIME_OMIT keeps a time as it is, so a null argument leaves its field unchanged. Index 0 is
  // the access time, 1 the write time.
  timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
  if (lastAccess != nullptr) times[0] = winsim::detail::ToTimespec(*lastAccess);
  if (lastWrite != nullptr) times[1] = winsim::detail::ToTimespec(*lastWrite);
  if (futimens(object->Fd(), times) != 0) {
    winsim::detail::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}
