/*
 * Resolves a province, city and region name to the region's id by descending one level of the
 * shared tree per name.
 */
#include "RegionTree.h"

#include <strings.h>

namespace cryptounit {

std::vector<RegionNode>& RegionTree() {
  static std::vector<RegionNode> tree;
  return tree;
}

namespace {
const RegionNode* Child(const std::vector<RegionNode>& nodes, const std::string& name) {
  for (const auto& node : nodes) {
    if (strcasecmp(node.name.c_str(), name.c_str()) == 0) return &node;
  }
  return nullptr;
}
}  // namespace

RegionLookup FindRegion(const std::string& province, const std::string& city, const std::string& region, int& id) {
  const auto& tree = RegionTree();
  if (tree.empty()) return RegionLookup::kTreeEmpty;
  // A miss at one level passes null down, so the deeper lookups are skipped and the single test on
  // r covers all three names.
  const RegionNode* p = Child(tree, province);
  const RegionNode* c = p != nullptr ? Child(p->children, city) : nullptr;
  const RegionNode* r = c != nullptr ? Child(c->children, region) : nullptr;
  if (r == nullptr) return RegionLookup::kNotFound;
  // id is written only here; on the other results the caller's value stays as it was.
  id = r->id;
  return RegionLookup::kFound;
}

}  // namespace cryptounit
