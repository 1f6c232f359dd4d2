// A picture saved as a PNG file in the add-in's cache folder for as long as
// a host needs a file to insert it; the file is deleted on every path.
#pragma once

#include <string>

class CImage;

namespace seal_redraw {

class TemporaryPicture {
 public:
  // Saves the picture; Path() is empty when it could not be saved.
  explicit TemporaryPicture(const CImage& picture);
  ~TemporaryPicture();
  TemporaryPicture(const TemporaryPicture&) = delete;
  TemporaryPicture& operator=(const TemporaryPicture&) = delete;

  const std::u16string& Path() const { return path_; }

 private:
  std::u16string path_;
};

}  // namespace seal_redraw
