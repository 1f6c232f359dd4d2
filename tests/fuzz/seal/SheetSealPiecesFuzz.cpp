// The joining of a worksheet's record pieces: shape names and alternative
// texts come from the workbook. The input is a list of name, text pairs
// separated by zero bytes; names and texts are taken as UTF-16 code units
// from pairs of bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <seal/names/SheetSealPieces.h>

#include "FuzzEnvironment.h"

namespace {

std::vector<std::u16string> Fields(const std::uint8_t* data, std::size_t size) {
  std::vector<std::u16string> fields(1);
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == 0) fields.emplace_back();
    else fields.back().push_back(unit);
  }
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseFreshSimulatedMachine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto fields = Fields(data, size);
  CSheetSealPieces pieces;
  for (std::size_t i = 0; i + 1 < fields.size(); i += 2) pieces.AddShape(fields[i], fields[i + 1]);
  for (const JoinedSealText& joined : pieces.JoinTexts()) {
    if (joined.key.size() > kMaxSheetSealKeyLength) std::abort();
  }
  return 0;
}
