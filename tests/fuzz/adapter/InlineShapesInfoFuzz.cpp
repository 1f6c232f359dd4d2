// InlineShapesInfo comes from a seal record stored in a document: any
// bytes. Whole records only, sorted, and the type comparison gives one flag
// per record.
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
  host_adapter::AppendInlineShapeRecord(text, 3, 200.0f, 100.0f);
  host_adapter::AppendInlineShapeRecord(text, 1, 1.5f, 2.5f);
  seeds.Add("two-records", std::string(text.begin(), text.end()));
  seeds.Add("leftovers", "3,0,0,200,100,1,0");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<InlineShapeInfoEntry> entries;
  host_adapter::ParseInlineShapesInfoText(text, entries);
  const std::size_t commas = static_cast<std::size_t>(std::count(text.begin(), text.end(), ','));
  if (entries.size() != (commas + 1) / 5) __builtin_trap();
  if (!std::is_sorted(entries.begin(), entries.end())) __builtin_trap();

  std::vector<std::int32_t> types;
  for (const auto& entry : entries) types.push_back(entry.type);
  std::reverse(types.begin(), types.end());
  const std::u16string flags = host_adapter::CompareInlineShapeTypes(entries, types);
  if (!entries.empty() && flags.size() != entries.size() * 2 - 1) __builtin_trap();
  if (flags.find(u'0') != std::u16string::npos) __builtin_trap();  // the same types, in another order
  return 0;
}
