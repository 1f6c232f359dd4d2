// What the file layer keeps of an opened file to write it back (its package
// and parsed XML). Opaque to the model, which only carries it.
#pragma once

namespace winsim::office::model {

class SourceFile {
 public:
  virtual ~SourceFile() = default;
};

}  // namespace winsim::office::model
