// One part of a sound .docx replaced by the fuzzer's bytes (the first byte
// picks the part): every part the reader reads - the main document, styles,
// settings, the header and footer, footnotes, endnotes, comments, the
// picture, the relationships of the package and of each story. The package
// is small, built here and opened from memory, so the fuzzer's time goes to
// the XML readers, not the zip.
#include "OfficeFuzz.h"

namespace {

const office_fuzz::PartTarget& Target() {
  static const office_fuzz::PartTarget target(office_fuzz::PartTarget::Kind::Docx, office_fuzz::WordPackageParts());
  return target;
}

}  // namespace

WINSIM_FUZZ_SEEDS(seeds) { Target().AddSeeds(seeds, "word"); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Target().Run(data, size);
  return 0;
}
