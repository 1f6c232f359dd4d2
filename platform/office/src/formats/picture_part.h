// A picture part of a package (word/media/…, xl/media/…) checked to be the
// picture its name says, shared by the .docx and .xlsx readers.
#pragma once

#include <string>

#include "office/model/picture.h"

namespace winsim::office::package {
class Package;
}

namespace winsim::office::detail {

// PNG, JPEG, GIF and BMP parts are probed for their size and throw
// FileError when they are not pictures; vector pictures (EMF, WMF, SVG) are
// kept as they are, undrawn (logged).
model::PictureData ReadPicturePart(const package::Package& package, const std::string& part);

}  // namespace winsim::office::detail
