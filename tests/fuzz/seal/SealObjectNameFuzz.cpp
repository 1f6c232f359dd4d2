// Shape names as the mouse hook, the loaders and the next seal order read
// them: any UTF-16 text of a document. A name that parses must format back
// to a name of at most 99 characters, or to none.
#include <cstddef>
#include <cstdint>
#include <string>

#include <seal/names/SealObjectName.h>

#include "FuzzEnvironment.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseFreshSimulatedMachine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string name;
  for (std::size_t i = 0; i + 1 < size; i += 2) name.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  std::string tag;
  std::string code;
  std::int32_t order = 0;
  std::int32_t part = 0;
  if (ParseSealObjectName(name, &tag, &code, &order, &part)) {
    const std::string formatted = FormatSealObjectName(tag, code, order, part);
    if (formatted.size() > kMaxSealObjectNameLength) std::abort();
  }
  IsSealObjectName(name, kSealDataName);
  DataIdOfShapeName(name);
  return 0;
}
