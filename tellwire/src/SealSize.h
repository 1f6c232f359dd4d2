// The seal size text of the cloud seal list, "40x40": width from the number
// at the start of its first two bytes, height from the number at the start of
// its fourth and fifth bytes. Only texts of 5 or 6 bytes are read; any other
// length gives 40 x 40.
#pragma once

#include <string_view>

namespace tellwire {

struct SealSize {
  double width;
  double height;
};

SealSize ParseSealSize(std::string_view text);

}  // namespace tellwire
