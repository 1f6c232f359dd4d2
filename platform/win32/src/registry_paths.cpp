/*
 * Translates a root and relative path into full paths from the hive down, and looks those up in a
 * tree. Most roots give one place, while the classes root gives two for reading and one for
 * creating. The pointers handed out point into the tree, so they must not be kept past the store
 * operation that supplied it.
 */
#include "registry_paths.h"

namespace winsim::detail {

namespace {

KeyPath HivePath(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::CurrentUser: return {u"HKEY_CURRENT_USER"};
    case RegistryRoot::LocalMachine: return {u"HKEY_LOCAL_MACHINE"};
    case RegistryRoot::Users: return {u"HKEY_USERS"};
    case RegistryRoot::ClassesRoot: break;
  }
  // Reached for ClassesRoot, whose new keys go to the machine's classes.
  return {u"HKEY_LOCAL_MACHINE", u"Software", u"Classes"};
}

}  // namespace

std::vector<std::u16string> SplitKeyPath(std::u16string_view subKey) {
  std::vector<std::u16string> names;
  std::size_t start = 0;
  // An empty subKey makes one pass and yields no names, so the path then means the root itself.
  while (start <= subKey.size()) {
    std::size_t end = subKey.find(u'\\', start);
    if (end == std::u16string_view::npos) end = subKey.size();
    if (end > start) names.emplace_back(subKey.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

std::vector<std::u16string> Join(const std::vector<std::u16string>& base, const std::vector<std::u16string>& more) {
  std::vector<std::u16string> joined = base;
  joined.insert(joined.end(), more.begin(), more.end());
  return joined;
}

std::vector<KeyPath> Candidates(RegistryRoot root, const std::vector<std::u16string>& path) {
  if (root == RegistryRoot::ClassesRoot) {
    return {Join({u"HKEY_CURRENT_USER", u"Software", u"Classes"}, path),
            Join({u"HKEY_LOCAL_MACHINE", u"Software", u"Classes"}, path)};
  }
  return {Join(HivePath(root), path)};
}

KeyPath CreationPath(RegistryRoot root, const std::vector<std::u16string>& path) {
  return Join(HivePath(root), path);
}

std::vector<RegistryKey*> ExistingKeys(const RegistryKey& tree, RegistryRoot root,
                                       const std::vector<std::u16string>& path) {
  std::vector<RegistryKey*> keys;
  // Can yield two keys for the classes root, the user's first, or none at all.
  for (const auto& candidate : Candidates(root, path))
    if (RegistryKey* key = FindKey(tree, candidate)) keys.push_back(key);
  return keys;
}

bool KeyExists(const RegistryKey& tree, const OpenKey& key) {
  if (key.path.empty()) return true;  // a root, or the merged classes root
  return !ExistingKeys(tree, key.root, key.path).empty();
}

}  // namespace winsim::detail
