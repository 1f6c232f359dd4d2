#include "TemporaryPicture.h"

#include <windows.h>

#include <atlimage/CImage.h>
#include <foundation/codec/FileHelpers.h>
#include <foundation/environment/AppEnvironment.h>
#include <foundation/logging/Log.h>

WL_LOG_SOURCE("CSealOperationController")

namespace seal_redraw {

TemporaryPicture::TemporaryPicture(const CImage& picture) {
  // A fresh random name per picture, so two files of one redraw never meet.
  std::u16string path = MakeCacheFilePath(GetAppEnvironment().GetCacheFolder()) + u".png";
  if (picture.IsNull() || FAILED(picture.Save(path.c_str()))) {
    WL_LOG(Error, "the seal picture could not be saved as a temporary PNG file");
    DeleteFileW(path.c_str());
    return;
  }
  path_ = std::move(path);
}

TemporaryPicture::~TemporaryPicture() {
  if (!path_.empty()) DeleteFileW(path_.c_str());
}

}  // namespace seal_redraw
