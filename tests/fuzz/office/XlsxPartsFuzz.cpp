// One part of a sound .xlsx replaced by the fuzzer's bytes (the first byte
// picks the part): the workbook, each sheet, shared strings, styles, the
// drawing of the sheet's picture, relationships and content types.
#include "OfficeFuzz.h"

namespace {

const office_fuzz::PartTarget& Target() {
  static const office_fuzz::PartTarget target(
      "sample.xlsx", {"[Content_Types].xml", "_rels/", "xl/_rels/", "xl/workbook.xml", "xl/worksheets/",
                      "xl/sharedStrings.xml", "xl/drawings/"});
  return target;
}

}  // namespace

WINSIM_FUZZ_SEEDS(seeds) { Target().AddSeeds(seeds, "sample"); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto path = Target().Write(data, size);
  office_fuzz::OpenXlsxAndCheck(path);
  return 0;
}
