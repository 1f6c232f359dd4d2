// ShapesInfo comes from a seal record stored in a document: any bytes. The
// parse keeps whole records only, gives a sorted list, and the digest's
// comparisons over it stay within their form.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "host/adapter/DigestPartText.h"
#include "host/adapter/ShapeInfo.h"

WINSIM_FUZZ_SEEDS(seeds) {
  std::u16string text;
  host_adapter::AppendShapeRecord(text, u"TB", 17, 10.0f, 20.0f, 100.5f, 50.0f, u"");
  host_adapter::AppendShapeRecord(text, u"Picture 1", 13, -1.0f, 2.0f, 3.0f, 4.0f, u"alt");
  seeds.Add("two-records", std::string(text.begin(), text.end()));
  seeds.Add("sheet-form", "TB,17,10.000000,20.000000,100.500000,50.000000");
  seeds.Add("odd-numbers", "a, -12x,1e400,nan,-inf,0x1p3,z,b,,,,,,");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ShapeInfoEntry> entries;
  host_adapter::ParseShapesInfoText(text, entries);
  const std::size_t commas = static_cast<std::size_t>(std::count(text.begin(), text.end(), ','));
  if (entries.size() != (commas + 1) / 7) __builtin_trap();
  if (!std::is_sorted(entries.begin(), entries.end())) __builtin_trap();

  std::vector<ShapeInfoEntry> current(entries.rbegin(), entries.rend());
  const std::u16string word = host_adapter::CompareShapeNamesAndTexts(entries, current);
  if (!entries.empty() && word.size() != entries.size() * 6 - 1) __builtin_trap();
  const std::u16string sheet = host_adapter::CompareSheetShapes(entries, current);
  if (!entries.empty() && sheet.size() != entries.size() * 14 - 1) __builtin_trap();
  return 0;
}
