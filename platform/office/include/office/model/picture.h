// A picture a document holds: where its bytes live in the package, or the
// bytes of a picture added since opening, and its size in pixels.
#pragma once

#include <optional>
#include <string>

namespace winsim::office::model {

struct PictureData {
  std::string part;   // the package entry; empty until a new picture is saved
  std::string bytes;  // a new picture's bytes (empty for one read from the file)
  std::string extension;  // "png", "jpeg", "gif", "bmp"
  int pixelWidth = 0;
  int pixelHeight = 0;
};

// The size and kind of PNG, JPEG, GIF or BMP bytes; nullopt when the bytes are
// not a picture of those kinds.
struct PictureInfo {
  std::string extension;
  int width = 0;
  int height = 0;
};
std::optional<PictureInfo> ProbePicture(const std::string& bytes);

// A new picture's data from its bytes; throws FileError (and logs) when the
// bytes are not a picture of those kinds.
PictureData NewPicture(const std::string& bytes);

}  // namespace winsim::office::model
