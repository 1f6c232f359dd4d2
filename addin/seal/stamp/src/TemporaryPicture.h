// A temporary PNG of a piece picture in the cache folder, gone again when
// this goes: the file lives only between saving and inserting, whatever
// happens between.
#pragma once

#include <string>

class CImage;

namespace seal_stamp {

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

}  // namespace seal_stamp
