/*
 * Writes a picture to a PNG in the cache folder and ties the file's life to the object, so the
 * path is good only while the object lives.
 */
#include "seal/image/TemporaryPicture.h"

#include <atlimage/CImage.h>
#include <foundation/codec/CacheFilePath.h>
#include <foundation/environment/AppEnvironment.h>
#include <foundation/logging/Log.h>
#include <windows.h>

TemporaryPicture::~TemporaryPicture() {
  if (!path_.empty()) DeleteFileW(reinterpret_cast<LPCWSTR>(path_.c_str()));
}

bool TemporaryPicture::Save(const CImage* picture) {
  if (picture == nullptr || picture->IsNull() || picture->GetWidth() <= 0 || picture->GetHeight() <= 0) {
    WL_LOG(Error, "TemporaryPicture: no picture to place");
    return false;
  }
  const std::u16string path = MakeCacheFilePath(GetAppEnvironment().GetCacheFolder()) + u".png";
  // Four characters are just the ".png" suffix, meaning no cache path could be made.
  if (path.size() <= 4) return false;
  // Kept before saving, so the destructor also removes a file left half written by a failed save.
  path_ = path;
  if (FAILED(picture->Save(reinterpret_cast<LPCWSTR>(path_.c_str())))) {
    WL_LOG(Error, "TemporaryPicture: the picture could not be saved");
    return false;
  }
  return true;
}
