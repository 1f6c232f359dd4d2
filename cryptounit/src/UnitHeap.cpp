/*
 * Hands out zeroed blocks with a hidden header in front that records their size and a marker.
 * Wiping and releasing step back to that header, so callers never pass a length.
 */
#include "UnitHeap.h"

#include <openssl/crypto.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "UnitLogger.h"

namespace cryptounit {

namespace {

// Each block starts with this header; the caller sees the bytes after it.
struct alignas(std::max_align_t) BlockHeader {
  std::uint64_t magic;
  std::size_t size;
};
constexpr std::uint64_t kLiveMagic = 0x4D6F7672614D656DULL;  // "MovraMem"

}  // namespace

void* HeapAllocate(std::size_t size) {
  // Keeps the sum passed to calloc from wrapping round to a small block.
  if (size > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
  auto* header = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + size));
  if (header == nullptr) return nullptr;
  header->magic = kLiveMagic;
  header->size = size;
  // The header's alignment makes its size a multiple of the strictest one, so the caller's bytes
  // are aligned for any ordinary type.
  return header + 1;
}

char* HeapCopyText(std::string_view text, std::size_t extraZeros) {
  auto* buffer = static_cast<char*>(HeapAllocate(text.size() + 1 + extraZeros));
  // No NUL is written, as the block is already zero: "abc" with one extra zero takes 5 bytes.
  if (buffer != nullptr && !text.empty()) std::memcpy(buffer, text.data(), text.size());
  return buffer;
}

namespace {
BlockHeader* HeaderOf(void* buffer) {
  if (buffer == nullptr) return nullptr;
  auto* header = static_cast<BlockHeader*>(buffer) - 1;
  return header->magic == kLiveMagic ? header : nullptr;
}
}  // namespace

bool HeapWipe(void* buffer) {
  BlockHeader* header = HeaderOf(buffer);
  if (header == nullptr) return false;
  // OPENSSL_cleanse is not optimised away, as a memset just before a free could be.
  OPENSSL_cleanse(buffer, header->size);
  return true;
}

void HeapRelease(void* buffer) {
  if (buffer == nullptr) return;
  BlockHeader* header = HeaderOf(buffer);
  if (header == nullptr) {
    CU_LOG_ERROR("refused to release a buffer the unit did not allocate!\n");
    return;
  }
  // The buffer is wiped before the header, because HeapWipe needs the marker and size held there.
  HeapWipe(buffer);
  OPENSSL_cleanse(header, sizeof(BlockHeader));
  std::free(header);
}

}  // namespace cryptounit
