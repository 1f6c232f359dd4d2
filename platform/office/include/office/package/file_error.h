// The one error the document engine raises for a file it cannot read or
// write: a damaged zip, a missing part, XML that does not parse, a picture
// that is not an image. The message names the file and the part so a person
// can tell what is wrong without a debugger.
#pragma once

#include <stdexcept>
#include <string>

namespace winsim::office {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace winsim::office
