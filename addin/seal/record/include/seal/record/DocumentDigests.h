// The two digests a current record keeps of its document, as stamping takes
// them and verification takes them again.
#pragma once

#include <string>

struct SealDocumentDigests {
  // DocDigest: each part's ANSI form cut to as many bytes as the part has
  // UTF-16 units, as every installation computes it.
  std::string digest;
  // DocDigestFull: the same parts in the same order, every byte of each.
  std::string fullDigest;
};
