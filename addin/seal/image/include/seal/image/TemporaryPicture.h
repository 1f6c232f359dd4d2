// A seal picture saved as a temporary PNG in the cache folder for as long
// as a host needs a file to insert it: the file is deleted when this goes,
// whatever happens between saving and inserting.
#pragma once

#include <string>

class CImage;

class TemporaryPicture {
 public:
  TemporaryPicture() = default;
  TemporaryPicture(const TemporaryPicture&) = delete;
  TemporaryPicture& operator=(const TemporaryPicture&) = delete;
  ~TemporaryPicture();

  // False (no file) for a missing or empty picture or a failed save.
  bool Save(const CImage* picture);
  const std::u16string& Path() const { return path_; }

 private:
  std::u16string path_;
};
