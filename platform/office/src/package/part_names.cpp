#include "office/package/part_names.h"

#include <unordered_map>

#include "office/package/file_error.h"
#include "office_log.h"

namespace winsim::office::package {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The next octet of a name from `at`, decoded and case-folded; moves at on.
char NextOctet(std::string_view name, std::size_t& at) {
  if (name[at] == '%' && name.size() - at >= 3) {
    const int high = HexDigit(name[at + 1]), low = HexDigit(name[at + 2]);
    if (high >= 0 && low >= 0) {
      at += 3;
      return FoldCase(static_cast<char>(high * 16 + low));
    }
  }
  return FoldCase(name[at++]);
}

std::string Key(std::string_view name) {
  std::string key;
  key.reserve(name.size());
  for (std::size_t at = 0; at < name.size();) key.push_back(NextOctet(name, at));
  return key;
}

}  // namespace

bool SamePartName(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size())
    if (NextOctet(a, i) != NextOctet(b, j)) return false;
  return i == a.size() && j == b.size();
}

void RequireDistinctPartNames(const std::vector<std::string>& names, const std::filesystem::path& path) {
  std::unordered_map<std::string, const std::string*> seen;
  seen.reserve(names.size());
  for (const std::string& name : names) {
    const auto [it, fresh] = seen.emplace(Key(name), &name);
    if (fresh) continue;
    const std::string what = path.string() + ": the entries \"" + *it->second + "\" and \"" + name +
                             "\" are one part (part names ignore case): the package is invalid";
    Log().error("{}", what);
    throw FileError(what);
  }
}

}  // namespace winsim::office::package
