// The COM stream the picture code uses: IStream and a stream over a global
// memory block (CreateStreamOnHGlobal).
#pragma once

#include "unknwn.h"
#include "win32/global_memory.h"
#include "win32/types.h"

#define STG_E_INVALIDFUNCTION (static_cast<HRESULT>(0x80030001u))
#define STG_E_INVALIDPOINTER (static_cast<HRESULT>(0x80030009u))
#define STG_E_MEDIUMFULL (static_cast<HRESULT>(0x80030070u))
#define STG_E_INVALIDPARAMETER (static_cast<HRESULT>(0x80030057u))

inline constexpr IID IID_ISequentialStream{0x0c733a30, 0x2a1c, 0x11ce, {0xad, 0xe5, 0x00, 0xaa, 0x00, 0x44, 0x77, 0x3d}};
inline constexpr IID IID_IStream = WINSIM_OLE_GUID(0x0000000c);

union ULARGE_INTEGER {
  ULONGLONG QuadPart;
};

enum STREAM_SEEK : DWORD { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };

#define STATFLAG_DEFAULT 0
#define STATFLAG_NONAME 1
#define STGTY_STREAM 2

struct STATSTG {
  LPWSTR pwcsName;  // always null here: our streams have no names
  DWORD type;
  ULARGE_INTEGER cbSize;
};

struct ISequentialStream : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG bytes, ULONG* read) = 0;
  virtual HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG bytes, ULONG* written) = 0;

 protected:
  ~ISequentialStream() = default;
};

struct IStream : ISequentialStream {
  // move may be negative for STREAM_SEEK_CUR and STREAM_SEEK_END; a seek
  // before the start fails with STG_E_INVALIDFUNCTION.
  virtual HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER newSize) = 0;
  virtual HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD statFlag) = 0;

 protected:
  ~IStream() = default;
};

extern "C" {

// A stream over the block (a new movable block when block is null), which
// grows the block as it is written. With deleteOnRelease the stream frees
// the block when its last reference goes.
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream);
HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* block);

}  // extern "C"
