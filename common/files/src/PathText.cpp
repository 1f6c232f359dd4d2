// Path helpers that only look at the text of a path.
#include <algorithm>

#include "AnsiPathScan.h"
#include "common/files/FileHelpers.h"

bool SplitPath(std::string_view path, std::string& folder, std::string& name, bool keepSeparator) {
  folder.clear();
  name.clear();
  if (path.size() <= 3) return false;  // a drive root such as C:\ is not split

  const std::vector<std::size_t> separators = ansi_path::SeparatorPositions(path);
  const std::size_t end = ansi_path::LengthWithoutTrailingSeparators(path, separators);
  if (end == 0) return false;
  if (end == 1) {  // the first character is the only meaningful one
    name.assign(1, path[0]);
    return true;
  }
  // The last separator before the last meaningful character.
  const auto before = std::find_if(separators.rbegin(), separators.rend(),
                                   [end](std::size_t position) { return position < end; });
  if (before == separators.rend()) {
    name.assign(path);
    return true;
  }
  const std::size_t separator = *before;
  folder.assign(path.substr(0, keepSeparator ? separator + 1 : separator));
  name.assign(path.substr(separator + 1));
  return true;
}

void EnsureTrailingSeparator(std::string& path, bool add) {
  const std::vector<std::size_t> separators = ansi_path::SeparatorPositions(path);
  const std::size_t end = ansi_path::LengthWithoutTrailingSeparators(path, separators);
  if (!add) {
    path.resize(end);
  } else if (path.empty() || end == path.size()) {
    path.push_back('\\');
  }
}

void ToForwardSlashes(std::string& path) {
  for (std::size_t position : ansi_path::SeparatorPositions(path)) path[position] = '/';
}
