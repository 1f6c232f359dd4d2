#include "picture_part.h"

#include <cctype>

#include "office/package/file_error.h"
#include "office/package/package.h"
#include "package/office_log.h"

namespace winsim::office::detail {

model::PictureData ReadPicturePart(const package::Package& package, const std::string& part) {
  model::PictureData picture;
  picture.part = part;
  const auto dot = part.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : part.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool raster = ext == "png" || ext == "jpeg" || ext == "jpg" || ext == "gif" || ext == "bmp";
  if (!raster) {
    // Vector pictures (EMF, WMF, SVG) are kept and drawn as frames only.
    Log().info("picture {} is not a raster picture: kept, not drawn", part);
    picture.extension = ext;
    return picture;
  }
  const auto info = model::ProbePicture(package.Read(part));
  if (!info) {
    Log().error("picture part {} is not a picture", part);
    throw FileError("picture part " + part + " is not a " + ext + " picture");
  }
  picture.extension = info->extension;
  picture.pixelWidth = info->width;
  picture.pixelHeight = info->height;
  return picture;
}

}  // namespace winsim::office::detail
