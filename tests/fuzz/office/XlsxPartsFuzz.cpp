// One part of a sound .xlsx replaced by the fuzzer's bytes (the first byte
// picks the part): the workbook, each sheet, shared strings, the drawing of
// the sheet's picture, the picture, and the relationships of the package,
// the workbook, the sheet and the drawing. The package is small, built here
// and opened from memory, so the fuzzer's time goes to the XML readers, not
// the zip.
#include "OfficeFuzz.h"

namespace {

const office_fuzz::PartTarget& Target() {
  static const office_fuzz::PartTarget target(office_fuzz::PartTarget::Kind::Xlsx, office_fuzz::SheetPackageParts());
  return target;
}

}  // namespace

WINSIM_FUZZ_SEEDS(seeds) { Target().AddSeeds(seeds, "sheet"); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Target().Run(data, size);
  return 0;
}
