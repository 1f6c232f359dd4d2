// Global memory blocks. Each block is owned by a table so that a handle can
// be checked before use: a stale or foreign handle is refused with a log
// line, never dereferenced.
#include "win32/global_memory.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "log.h"
#include "win32/kernel.h"

namespace {

// The lock count moves only for movable blocks; a fixed block stays at 0.
struct Block {
  std::unique_ptr<unsigned char[]> bytes;
  SIZE_T size = 0;
  UINT flags = 0;
  unsigned locks = 0;
};

class BlockTable {
 public:
  static BlockTable& Instance() {
    // Never destroyed, so calls made from static destructors still find the table.
    static BlockTable* const table = new BlockTable;
    return *table;
  }
  // Callers take this themselves before touching blocks or nextMovable. FindLocked expects it
  // held, and its pointer is good only until the block is erased.
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, Block> blocks;
  std::uintptr_t nextMovable = 0x70000010;  // tokens, never addresses

  Block* FindLocked(HGLOBAL handle) {
    const auto found = blocks.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == blocks.end() ? nullptr : &found->second;
  }
};

constexpr SIZE_T kMaxBlock = SIZE_T{1} << 31;  // a 32-bit process's reach

std::unique_ptr<unsigned char[]> NewBytes(SIZE_T size, bool zero) {
  // One extra byte so that a zero-byte block still has an address.
  std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[size + 1]);
  if (bytes && zero) std::memset(bytes.get(), 0, size + 1);
  return bytes;
}

}  // namespace

using winsim::detail::Log;

extern "C" HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  // The limit also keeps size + 1 in NewBytes from wrapping.
  if (bytes > kMaxBlock) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Block block;
  block.bytes = NewBytes(bytes, (flags & GMEM_ZEROINIT) != 0);
  if (!block.bytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  block.size = bytes;
  block.flags = flags;
  auto& table = BlockTable::Instance();
  std::lock_guard lock(table.mutex);
  std::uintptr_t key;
  // A movable handle is a token that GlobalLock must turn into an address; a fixed handle is the
  // address itself.
  if ((flags & GMEM_MOVEABLE) != 0) {
    key = table.nextMovable;
    // Tokens run 0x70000010, 0x70000018 and so on, and are not handed out again after GlobalFree,
    // so a stale one finds no block.
    table.nextMovable += 8;
  } else {
    // Moving the block into the table keeps this heap address, so the key stays right.
    key = reinterpret_cast<std::uintptr_t>(block.bytes.get());
  }
  table.blocks.emplace(key, std::move(block));
  return reinterpret_cast<HGLOBAL>(key);
}

extern "C" HGLOBAL GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags) {
  auto& table = BlockTable::Instance();
  std::lock_guard lock(table.mutex);
  Block* block = table.FindLocked(handle);
  if (block == nullptr) {
    Log().warn("GlobalReAlloc: {} is not a global memory block", static_cast<const void*>(handle));
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const bool movable = (block->flags & GMEM_MOVEABLE) != 0;
  // Growing moves the bytes, so it is refused where the address may be in use: a fixed block's
  // handle is its address, and a locked block's address has been given out. Shrinking is allowed
  // for both.
  if (bytes > kMaxBlock || (!movable && bytes > block->size) || (movable && block->locks != 0 && bytes > block->size)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (bytes > block->size) {
    // Zeroing covers the whole new buffer, but the copy then overwrites the old part, leaving
    // zeros only in the tail. If allocation fails, the old block is still intact.
    auto grown = NewBytes(bytes, (flags & GMEM_ZEROINIT) != 0);
    if (!grown) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    std::memcpy(grown.get(), block->bytes.get(), block->size);
    block->bytes = std::move(grown);
  }
  // Shrinking changes only this number and keeps the buffer. A fixed block cut from 100 to 40
  // bytes cannot go back to 60.
  block->size = bytes;
  return handle;
}

extern "C" LPVOID GlobalLock(HGLOBAL handle) {
  auto& table = BlockTable::Instance();
  std::lock_guard lock(table.mutex);
  Block* block = table.FindLocked(handle);
  if (block == nullptr) {
    Log().warn("GlobalLock: {} is not a global memory block", static_cast<const void*>(handle));
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if ((block->flags & GMEM_MOVEABLE) != 0) ++block->locks;
  return block->bytes.get();
}

// FALSE is also the answer when the last lock is released, and the last error tells the cases
// apart. After two locks, three calls give TRUE, FALSE with ERROR_SUCCESS, then FALSE with the
// not-locked code.
extern "C" BOOL GlobalUnlock(HGLOBAL handle) {
  auto& table = BlockTable::Instance();
  std::lock_guard lock(table.mutex);
  Block* block = table.FindLocked(handle);
  if (block == nullptr) {
    Log().warn("GlobalUnlock: {} is not a global memory block", static_cast<const void*>(handle));
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (block->locks == 0) {
    SetLastError(158);  // ERROR_NOT_LOCKED
    return FALSE;
  }
  --block->locks;
  SetLastError(ERROR_SUCCESS);
  return block->locks != 0 ? TRUE : FALSE;
}

extern "C" SIZE_T GlobalSize(HGLOBAL handle) {
  auto& table = BlockTable::Instance();
  std::lock_guard lock(table.mutex);
  Block* block = table.FindLocked(handle);
  if (block == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return block->size;
}

// Null means success, and getting the handle back means failure. The lock count is not consulted,
// so a locked block is freed too.
extern "C" HGLOBAL GlobalFree(HGLOBAL handle) {
  if (handle == nullptr) return nullptr;
  auto& table = BlockTable::Instance();
  std::lock_guard lock(table.mutex);
  if (table.blocks.erase(reinterpret_cast<std::uintptr_t>(handle)) == 0) {
    Log().warn("GlobalFree: {} is not a global memory block", static_cast<const void*>(handle));
    SetLastError(ERROR_INVALID_HANDLE);
    return handle;
  }
  return nullptr;
}
