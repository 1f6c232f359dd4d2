// Loading pictures from bytes, memory blocks, streams and bitmaps, and PNG
// encoding of bitmaps.
#include <cstring>
#include <vector>

#include <foundation/logging/Log.h>
#include <foundation/logging/PerformanceProfiler.h>
#include <foundation/prompts/PromptMessenger.h>
#include <gdiplus/gdiplus.h>

#include "PictureSize.h"
#include "ui/image/WLImageUtility.h"

// Decodes pictures into a CImage, with every source ending in LoadImageFromStream. Bytes are
// copied into a global memory block, and bitmaps are encoded as PNG into one; LoadFromIStream then
// wraps the block in a stream. Ownership of the block moves along with the call, so whoever
// receives it must free it on failure too. The user sees the prompt for empty bytes and for a
// refused or undecodable stream, but not when memory or encoding fails.
WL_LOG_SOURCE("WLImageUtility")

namespace {

// Chinese for "failed to load picture".
constexpr char16_t kLoadFailedPrompt[] = u"加载图片失败";

// Peeks at the stream's first bytes and puts the position back.
bool AnnouncesSensibleSize(IStream* stream) {
  // Moving by zero from the current position only reports where the stream stands, which need not
  // be its beginning.
  LARGE_INTEGER none{0};
  ULARGE_INTEGER start{};
  if (FAILED(stream->Seek(none, STREAM_SEEK_CUR, &start))) return false;
  unsigned char header[32] = {};
  ULONG read = 0;
  const HRESULT readResult = stream->Read(header, sizeof header, &read);
  LARGE_INTEGER back{static_cast<LONGLONG>(start.QuadPart)};
  // The seek comes first in the condition so that the position is restored even after a failed
  // read.
  if (FAILED(stream->Seek(back, STREAM_SEEK_SET, nullptr)) || FAILED(readResult)) return false;
  // Passes the count really read, so a short stream is not judged by the zeros that pad the
  // header.
  const auto size = ui_image::ReadPictureSize(header, read);
  // Formats whose header we do not read are left to the decoder.
  if (!size) return true;
  if (ui_image::IsSensiblePictureSize(*size)) return true;
  WL_LOG(Warning, "LoadImageFromStream - picture of %lldx%lld pixels refused", static_cast<long long>(size->width),
         static_cast<long long>(size->height));
  return false;
}

bool FindPngEncoder(CLSID& encoder) {
  UINT count = 0;
  UINT bytes = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || count == 0) return false;
  std::vector<Gdiplus::ImageCodecInfo> encoders(count);
  if (Gdiplus::GetImageEncoders(count, static_cast<UINT>(count * sizeof(Gdiplus::ImageCodecInfo)),
                                encoders.data()) != Gdiplus::Ok)
    return false;
  for (const auto& info : encoders) {
    // The caller's encoder is written only on a match and stays untouched when the function
    // answers false.
    if (info.FormatID == Gdiplus::ImageFormatPNG) {
      encoder = info.Clsid;
      return true;
    }
  }
  return false;
}

}  // namespace

bool WLImageUtility::LoadFromBuffer(CImage* image, const BYTE* bytes, std::int32_t length) const {
  if (image == nullptr) return false;
  if (bytes == nullptr || length <= 0) {
    // No picture at all: what a decoder says of empty bytes.
    ShowPromptText(kLoadFailedPrompt);
    return false;
  }
  // The stream made from the block needs movable memory. Zeroing matters because the block can be
  // larger than requested, and the stream would show those extra bytes.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(length));
  if (block == nullptr) return false;
  void* target = GlobalLock(block);
  if (target == nullptr) {
    GlobalFree(block);
    return false;
  }
  PerformanceProfiler& profiler = GetPerformanceProfiler();
  profiler.Start("LoadFromBuffer memcpy Start ");
  std::memcpy(target, bytes, static_cast<std::size_t>(length));
  profiler.Start("LoadFromBuffer GlobalUnlock Start ");
  GlobalUnlock(block);
  profiler.Start("LoadFromBuffer LoadFromHGlobal Start ");
  // The block belongs to LoadFromIStream from here, whatever it returns, so it must not be freed
  // again.
  return LoadFromIStream(image, block);
}

bool WLImageUtility::LoadFromIStream(CImage* image, HGLOBAL block) const {
  IStream* stream = nullptr;
  // Passing TRUE ties the block to the stream's last release. If no stream was made, nothing else
  // would free the block, hence the explicit GlobalFree.
  if (block == nullptr || FAILED(CreateStreamOnHGlobal(block, TRUE, &stream)) || stream == nullptr) {
    if (block != nullptr) GlobalFree(block);
    return false;
  }
  GetPerformanceProfiler().Start("LoadFromIStream Start ");
  const bool loaded = LoadImageFromStream(image, stream);
  stream->Release();  // frees the block with it
  return loaded;
}

bool WLImageUtility::LoadImageFromStream(CImage* image, IStream* stream) const {
  if (image == nullptr) return false;
  // The order counts: the announced size is checked before Load can allocate pixels, and the check
  // rewinds the stream so that Load starts at the same byte.
  if (stream == nullptr || !AnnouncesSensibleSize(stream) || FAILED(image->Load(stream))) {
    ShowPromptText(kLoadFailedPrompt);
    return false;
  }
  return true;
}

bool WLImageUtility::LoadFromBitmap(CImage* image, HBITMAP bitmap) const {
  // The detour through PNG gives the image pixels of its own, so the caller keeps its bitmap and
  // may delete it afterwards.
  HGLOBAL block = BitmapToPngBlock(bitmap);
  if (block == nullptr) return false;
  return LoadFromIStream(image, block);
}

bool WLImageUtility::LoadFromImage(CImage* image, CImage* source) const {
  if (source == nullptr) return false;
  return LoadFromBitmap(image, static_cast<HBITMAP>(*source));
}

HGLOBAL WLImageUtility::BitmapToPngBlock(HBITMAP bitmap) const {
  if (bitmap == nullptr) return nullptr;
  CLSID encoder{};
  if (!FindPngEncoder(encoder)) return nullptr;
  Gdiplus::Bitmap picture(bitmap, nullptr);
  if (picture.GetLastStatus() != Gdiplus::Ok) return nullptr;
  IStream* stream = nullptr;
  // FALSE keeps the block alive when the stream is released, because it is the return value and
  // the caller must free it.
  if (FAILED(CreateStreamOnHGlobal(nullptr, FALSE, &stream)) || stream == nullptr) return nullptr;
  HGLOBAL block = nullptr;
  const bool encoded = picture.Save(stream, &encoder) == Gdiplus::Ok && SUCCEEDED(GetHGlobalFromStream(stream, &block));
  // A failed Save skips the handle query above, so the handle is fetched here to let the block be
  // freed.
  if (!encoded) GetHGlobalFromStream(stream, &block);
  stream->Release();
  if (!encoded) {
    if (block != nullptr) GlobalFree(block);
    return nullptr;
  }
  return block;
}
