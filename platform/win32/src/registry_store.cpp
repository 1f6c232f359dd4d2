/*
 * Keeps one in-memory tree in step with a file that several processes share. Read and Write take
 * the same steps: the process mutex, Prepare for the lock file, the flock, then Refresh, and only
 * then the callback. Write goes on to Save when the callback reports a change. A stamp taken from
 * the lock file's counter and the registry file's metadata decides whether the cached tree can be
 * used again. Callbacks run with the mutex held, so they must not call Read or Write themselves.
 */
#include "registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#include "last_error.h"
#include "log.h"
#include "registry_format.h"
#include "winsim/machine.h"

namespace winsim::detail {

namespace {

constexpr const char* kRegistryFile = "registry.txt";
constexpr const char* kLockFile = "registry.lock";

// What tells a cached tree from a changed file: the generation counter kept
// in the lock file (bumped by every write) and the file's identity, so a hand
// edit is noticed too.
struct FileStamp {
  std::uint64_t generation = 0;
  ino_t inode = 0;
  // Stays -1 when there is no file, which keeps a missing file distinct from an empty one.
  off_t size = -1;
  timespec modified{};

  bool operator==(const FileStamp& other) const {
    return generation == other.generation && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
  }
};

class StoreState {
 public:
  std::mutex mutex;  // flock does not exclude threads of one process

  // Opens (or re-opens after a root change or a fork) the lock file.
  LONG Prepare() {
    const std::filesystem::path root = winsim::MachineRoot();
    // A forked child needs its own descriptor: an inherited one shares the parent's open file
    // description, and flock belongs to that, so the two would not exclude each other.
    if (root != root_ || lockPid_ != getpid()) {
      if (lockFd_ >= 0 && lockPid_ == getpid()) close(lockFd_);
      lockFd_ = -1;
      loaded_ = false;
      root_ = root;
      std::error_code error;
      std::filesystem::create_directories(root_, error);
      lockFd_ = open((root_ / kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      if (lockFd_ < 0) {
        const int openError = errno;
        Log().error("registry: cannot open the lock file in {}: {}", root_.string(), std::strerror(openError));
        // Makes the stored root differ from the real one, so the next call tries to open the file
        // again.
        root_.clear();
        return static_cast<LONG>(ErrorFromErrno(openError));
      }
      lockPid_ = getpid();
    }
    return ERROR_SUCCESS;
  }

  // Blocks until the lock is granted; a signal only restarts the wait.
  bool Lock(bool exclusive) {
    while (flock(lockFd_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
      if (errno != EINTR) {
        Log().error("registry: cannot lock {}: {}", (root_ / kLockFile).string(), std::strerror(errno));
        return false;
      }
    }
    return true;
  }

  void Unlock() { flock(lockFd_, LOCK_UN); }

  // Brings the tree up to date with the file (called under the flock).
  LONG Refresh() {
    // Taken before the file is read, so a hand edit made during the read leaves an older stamp and
    // the next call loads the file again.
    const FileStamp stamp = CurrentStamp();
    // A damaged file is remembered too: the same answer comes back without a new parse until the
    // stamp changes.
    if (loaded_ && stamp == stamp_) return corrupt_ ? ERROR_BADDB : ERROR_SUCCESS;
    tree_ = RegistryKey{};
    corrupt_ = false;
    std::ifstream in(root_ / kRegistryFile, std::ios::binary);
    if (in) {
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::string error;
      if (!ParseRegistry(text, tree_, error)) {
        Log().error("registry: {} is damaged ({}); no registry operation succeeds until it is mended",
                    (root_ / kRegistryFile).string(), error);
        corrupt_ = true;
      }
    }
    // Also covers a missing file, which becomes a registry with just the empty hives.
    EnsureHives(tree_);
    stamp_ = stamp;
    loaded_ = true;
    return corrupt_ ? ERROR_BADDB : ERROR_SUCCESS;
  }

  // Replaces the file with the tree (called under the exclusive flock).
  LONG Save() {
    const std::string text = SerializeRegistry(tree_);
    const std::filesystem::path target = root_ / kRegistryFile;
    // Beside the target, because rename replaces a file atomically only within one file system.
    std::string temporary = target.string() + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return static_cast<LONG>(ErrorFromErrno(errno));
    std::size_t written = 0;
    // write may take fewer bytes than asked, so the loop goes on from the count reached.
    while (written < text.size()) {
      const ssize_t put = write(fd, text.data() + written, text.size() - written);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) {
        const int error = errno;
        close(fd);
        unlink(temporary.c_str());
        // Drops the cached tree, whose change never reached the file; the next Refresh reads the
        // old contents back.
        loaded_ = false;
        return static_cast<LONG>(ErrorFromErrno(error));
      }
      written += static_cast<std::size_t>(put);
    }
    // mkstemp creates the file with mode 0600, which would keep other users from reading it.
    fchmod(fd, 0644);
    close(fd);
    if (rename(temporary.c_str(), target.c_str()) != 0) {
      const int error = errno;
      unlink(temporary.c_str());
      loaded_ = false;  // the tree holds a change the file does not
      return static_cast<LONG>(ErrorFromErrno(error));
    }
    // Reading and then writing the counter cannot lose a step between processes, because the
    // exclusive flock is held. A new lock file reads as 0, so the first save stores 1.
    const std::uint64_t generation = ReadGeneration() + 1;
    if (pwrite(lockFd_, &generation, sizeof generation, 0) != static_cast<ssize_t>(sizeof generation))
      Log().warn("registry: cannot record the new generation: {}", std::strerror(errno));
    // Takes in this process's own write, so the next Refresh does not parse the file it just
    // produced.
    stamp_ = CurrentStamp();
    return ERROR_SUCCESS;
  }

  RegistryKey& Tree() { return tree_; }

 private:
  std::uint64_t ReadGeneration() const {
    std::uint64_t generation = 0;
    // A new lock file is empty, so the short read counts as generation 0.
    if (pread(lockFd_, &generation, sizeof generation, 0) != static_cast<ssize_t>(sizeof generation)) return 0;
    return generation;
  }

  FileStamp CurrentStamp() const {
    FileStamp stamp;
    stamp.generation = ReadGeneration();
    struct stat info {};
    if (stat((root_ / kRegistryFile).c_str(), &info) == 0) {
      stamp.inode = info.st_ino;
      stamp.size = info.st_size;
      stamp.modified = info.st_mtim;
    }
    return stamp;
  }

  std::filesystem::path root_;
  int lockFd_ = -1;
  pid_t lockPid_ = 0;
  // False forces the next Refresh to read the file whatever the stamp says.
  bool loaded_ = false;
  bool corrupt_ = false;
  FileStamp stamp_;
  RegistryKey tree_;
};

StoreState& State() {
  static StoreState* const state = new StoreState;  // used by modules unloading at exit
  return *state;
}

// Releases the flock on every way out of Read and Write. It is declared after the mutex guard, so
// it is destroyed first and the flock is dropped while the mutex is still held.
class FlockGuard {
 public:
  FlockGuard(StoreState& state, bool exclusive) : state_(state), locked_(state.Lock(exclusive)) {}
  ~FlockGuard() {
    if (locked_) state_.Unlock();
  }
  bool Locked() const { return locked_; }

 private:
  StoreState& state_;
  const bool locked_;
};

}  // namespace

RegistryStore& RegistryStore::Instance() {
  static RegistryStore store;
  return store;
}

LONG RegistryStore::Read(const std::function<LONG(const RegistryKey& root)>& read) {
  StoreState& state = State();
  std::lock_guard lock(state.mutex);
  if (const LONG prepared = state.Prepare(); prepared != ERROR_SUCCESS) return prepared;
  FlockGuard flock(state, false);
  if (!flock.Locked()) return ERROR_ACCESS_DENIED;
  if (const LONG refreshed = state.Refresh(); refreshed != ERROR_SUCCESS) return refreshed;
  // The shared flock lasts until the callback returns, so other processes cannot save in the
  // meantime.
  return read(state.Tree());
}

LONG RegistryStore::Write(const std::function<LONG(RegistryKey& root, bool& changed)>& change) {
  StoreState& state = State();
  std::lock_guard lock(state.mutex);
  if (const LONG prepared = state.Prepare(); prepared != ERROR_SUCCESS) return prepared;
  FlockGuard flock(state, true);
  if (!flock.Locked()) return ERROR_ACCESS_DENIED;
  if (const LONG refreshed = state.Refresh(); refreshed != ERROR_SUCCESS) return refreshed;
  bool changed = false;
  const LONG result = change(state.Tree(), changed);
  // `changed` alone decides about saving: a callback that sets it and returns an error still has
  // its change written, and the caller gets that error.
  if (!changed) return result;
  if (const LONG saved = state.Save(); saved != ERROR_SUCCESS) {
    Log().error("registry: cannot save the registry (error {})", saved);
    return saved;
  }
  return result;
}

}  // namespace winsim::detail
