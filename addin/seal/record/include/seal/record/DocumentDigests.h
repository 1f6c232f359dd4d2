// The two digests a current record keeps of its document, as stamping takes
// them and verification takes them again.
#pragma once

#include <string>

// What marks the full digest's current form in a record: "2:" and 32
// hexadecimal digits. The earlier form is the 32 digits alone.
inline constexpr char kFullDigestFormTwo[] = "2:";

struct SealDocumentDigests {
  // DocDigest: each part's ANSI form cut to as many bytes as the part has
  // UTF-16 units, as every installation computes it.
  std::string digest;
  // DocDigestFull as stamping writes it now: the same parts in the same
  // order, each part's UTF-8 and its end, a sheet's cells each with its
  // address, kind and value; kFullDigestFormTwo first.
  std::string fullDigest;
  // DocDigestFull as the release that brought it wrote it, for its records:
  // every byte of each part's ANSI form, nothing between the parts.
  std::string earlierFullDigest;
};
