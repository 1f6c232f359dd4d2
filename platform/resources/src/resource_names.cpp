#include "resource_names.h"

#include "win32/resources.h"

namespace winsim::resources {
namespace {

char16_t Upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool SameText(const char16_t* a, const char16_t* b) {
  if (a == nullptr || b == nullptr) return false;
  for (; *a != 0 && *b != 0; ++a, ++b)
    if (Upper(*a) != Upper(*b)) return false;
  return *a == *b;
}

// "#123": the integer 123, as the resource compiler and the loader read it.
std::optional<WORD> NumberText(const char16_t* text) {
  if (text[0] != u'#' || text[1] == 0) return std::nullopt;
  unsigned value = 0;
  for (const char16_t* c = text + 1; *c != 0; ++c) {
    if (*c < u'0' || *c > u'9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(*c - u'0');
    if (value > 0xFFFF) return std::nullopt;
  }
  return static_cast<WORD>(value);
}

bool Matches(const char16_t* entryText, std::uint16_t entryId, const ResourceKey& key) {
  if (key.id) return entryText == nullptr && entryId == *key.id;
  return SameText(entryText, key.text);
}

}  // namespace

ResourceKey KeyOf(LPCWSTR nameOrId) {
  ResourceKey key;
  if (IS_INTRESOURCE(nameOrId)) {
    key.id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(nameOrId));
  } else if (auto number = NumberText(nameOrId)) {
    key.id = number;
  } else {
    key.text = nameOrId;
  }
  return key;
}

bool MatchesType(const WinsimResourceEntry& entry, const ResourceKey& type) {
  return Matches(entry.typeName, entry.typeId, type);
}

bool MatchesName(const WinsimResourceEntry& entry, const ResourceKey& name) {
  return Matches(entry.name, entry.nameId, name);
}

}  // namespace winsim::resources
