// A whole .xlsx from anywhere: the zip, the workbook and its sheets, shared
// strings, styles, drawings with their pictures, protection. Opening either
// fails with FileError or gives a workbook with its sheets.
#include "OfficeFuzz.h"
#include "office/package/file_error.h"
#include "office/xlsx/xlsx_file.h"

WINSIM_FUZZ_SEEDS(seeds) {
  for (const char* name : {"sample.xlsx", "extras.xlsx"}) seeds.Add(name, office_fuzz::Fixture(name));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto path = winsim::fuzz::ScratchFile("input.xlsx", data, size);
  try {
    const winsim::office::model::Workbook book = winsim::office::xlsx::Open(path);
    if (book.activeSheet >= book.sheets.size() && !book.sheets.empty()) __builtin_trap();
  } catch (const winsim::office::FileError&) {
  }
  return 0;
}
