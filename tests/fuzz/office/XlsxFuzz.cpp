// A whole .xlsx from anywhere: the zip, the workbook and its sheets, shared
// strings, styles, drawings with their pictures, protection. Opening either
// fails with FileError or gives a workbook with its sheets.
#include "OfficeFuzz.h"

WINSIM_FUZZ_SEEDS(seeds) {
  for (const char* name : {"sample.xlsx", "extras.xlsx"}) seeds.Add(name, office_fuzz::Fixture(name));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto path = winsim::fuzz::ScratchFile("input.xlsx", data, size);
  office_fuzz::OpenXlsxAndCheck(path);
  return 0;
}
