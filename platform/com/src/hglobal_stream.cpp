// A stream over a global memory block, as CreateStreamOnHGlobal gives: the
// block grows to the stream's size as it is written.
#include <atomic>
#include <cstring>

#include "log.h"
#include "objidl.h"

namespace {

// Keeps its own size and position over the block. The block may be larger than size_, and Read
// stops at size_, not at the block's end.
class HGlobalStream final : public IStream {
 public:
  HGlobalStream(HGLOBAL block, bool deleteOnRelease, ULONGLONG size)
      : block_(block), deleteOnRelease_(deleteOnRelease), size_(size) {}

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IStream || riid == IID_ISequentialStream) {
      *object = static_cast<IStream*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    // The count is kept in a local because the members are gone after the delete.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT Read(void* buffer, ULONG bytes, ULONG* read) override {
    if (read != nullptr) *read = 0;
    if (buffer == nullptr && bytes != 0) return STG_E_INVALIDPOINTER;
    // Seek may leave the position past the end; the test keeps the unsigned subtraction from
    // wrapping to a huge count.
    const ULONGLONG available = position_ < size_ ? size_ - position_ : 0;
    const ULONG count = static_cast<ULONG>(std::min<ULONGLONG>(bytes, available));
    if (count != 0) {
      auto* base = static_cast<const unsigned char*>(GlobalLock(block_));
      if (base == nullptr) return E_FAIL;
      std::memcpy(buffer, base + position_, count);
      GlobalUnlock(block_);
      position_ += count;
    }
    if (read != nullptr) *read = count;
    // A short read still succeeds: with size 10 and position 8, a request for 5 bytes copies 2,
    // reports 2 and returns S_FALSE.
    return count == bytes ? S_OK : S_FALSE;
  }

  HRESULT Write(const void* buffer, ULONG bytes, ULONG* written) override {
    if (written != nullptr) *written = 0;
    if (buffer == nullptr && bytes != 0) return STG_E_INVALIDPOINTER;
    if (bytes == 0) return S_OK;
    const ULONGLONG end = position_ + bytes;
    // The block must grow before it is locked, because GlobalReAlloc may move it and an earlier
    // address would be stale. If growing fails, size and position stay as they were.
    if (end > size_) {
      ULARGE_INTEGER grown;
      grown.QuadPart = end;
      if (FAILED(SetSize(grown))) return STG_E_MEDIUMFULL;
    }
    auto* base = static_cast<unsigned char*>(GlobalLock(block_));
    if (base == nullptr) return E_FAIL;
    std::memcpy(base + position_, buffer, bytes);
    GlobalUnlock(block_);
    position_ = end;
    if (written != nullptr) *written = bytes;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    LONGLONG base = 0;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(position_); break;
      case STREAM_SEEK_END: base = static_cast<LONGLONG>(size_); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    // With size 10, a move of -4 from the end gives 6. A target before the start is refused and
    // leaves the position alone; one past the end is accepted, and a later write there grows the
    // stream.
    const LONGLONG target = base + move.QuadPart;
    if (target < 0) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<ULONGLONG>(target);
    if (newPosition != nullptr) newPosition->QuadPart = position_;
    return S_OK;
  }

  HRESULT SetSize(ULARGE_INTEGER newSize) override {
    // Streams stop at 2 GiB; exactly 2^31 bytes is still allowed.
    if (newSize.QuadPart > (ULONGLONG{1} << 31)) return STG_E_MEDIUMFULL;
    // The block is only ever enlarged. Shrinking just lowers size_, and the position is not pulled
    // back with it.
    if (newSize.QuadPart > GlobalSize(block_) &&
        GlobalReAlloc(block_, static_cast<SIZE_T>(newSize.QuadPart), GMEM_MOVEABLE | GMEM_ZEROINIT) == nullptr) {
      return E_OUTOFMEMORY;
    }
    size_ = newSize.QuadPart;
    return S_OK;
  }

  HRESULT Stat(STATSTG* stat, DWORD) override {
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = size_;
    return S_OK;
  }

  HGLOBAL Block() const { return block_; }

 private:
  // Private, so that the object can end only through Release.
  ~HGlobalStream() {
    if (deleteOnRelease_) GlobalFree(block_);
  }

  // Starts at 1 for the reference that CreateStreamOnHGlobal gives its caller.
  std::atomic<ULONG> references_{1};
  HGLOBAL block_;
  // When false, the block outlives the stream and freeing it is up to whoever holds the handle,
  // even if CreateStreamOnHGlobal allocated it.
  bool deleteOnRelease_;
  ULONGLONG size_;
  ULONGLONG position_ = 0;
};


}  // namespace

extern "C" HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream) {
  if (stream == nullptr) return E_INVALIDARG;
  *stream = nullptr;
  ULONGLONG size = 0;
  if (block == nullptr) {
    block = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (block == nullptr) return E_OUTOFMEMORY;
  } else {
    // A stream over a block that is not one would read foreign memory.
    if (GlobalLock(block) == nullptr) {
      winsim::com::detail::Log().warn("CreateStreamOnHGlobal: {} is not a global memory block", static_cast<const void*>(block));
      return E_INVALIDARG;
    }
    GlobalUnlock(block);
    // The stream starts with the whole block as its content. GlobalSize may report more than was
    // asked for at allocation, and those extra bytes count too.
    size = GlobalSize(block);
  }
  *stream = new HGlobalStream(block, deleteOnRelease != FALSE, size);
  return S_OK;
}

extern "C" HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* block) {
  if (stream == nullptr || block == nullptr) return E_INVALIDARG;
  // The cast succeeds only for streams of this class, as others have no block to give. The handle
  // returned is still the stream's, not a copy.
  auto* ours = dynamic_cast<HGlobalStream*>(static_cast<IUnknown*>(stream));
  if (ours == nullptr) {
    *block = nullptr;
    return E_INVALIDARG;
  }
  *block = ours->Block();
  return S_OK;
}
