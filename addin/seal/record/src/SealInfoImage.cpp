// The record's picture as PNG bytes, made from a bitmap.
#include <cstring>

#include <atlimage/CImage.h>
#include <ui/image/WLImageUtility.h>

#include "seal/record/SealInfo.h"

bool SES_ESealInfo2::SetImageBuffer(const CImage& image) {
  HGLOBAL block = GetImageUtility().BitmapToPngBlock(static_cast<HBITMAP>(image));
  if (block == nullptr) return false;
  const SIZE_T size = GlobalSize(block);
  const void* bytes = GlobalLock(block);
  if (bytes == nullptr || size > UINT32_MAX) {
    GlobalFree(block);
    return false;
  }
  const auto* first = static_cast<const unsigned char*>(bytes);
  ImageBuffer.assign(first, first + size);
  uImageBufferLength = static_cast<std::uint32_t>(size);
  GlobalUnlock(block);
  GlobalFree(block);
  return true;
}

void SES_ESealInfo2::SetCert(const void* bytes, std::size_t count) {
  const auto* first = static_cast<const unsigned char*>(bytes);
  Cert.assign(first, first + (bytes == nullptr ? 0 : count));
  CertLen = static_cast<std::int32_t>(Cert.size());
}

void SES_ESealInfo2::SetSignData(const void* bytes, std::size_t count) {
  const auto* first = static_cast<const unsigned char*>(bytes);
  SignData.assign(first, first + (bytes == nullptr ? 0 : count));
  SignLen = static_cast<std::int32_t>(SignData.size());
}
