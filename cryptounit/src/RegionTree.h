// The region tree (provinces, their cities, the cities' regions). Nothing in
// the unit adds nodes, so lookups meet an empty tree.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cryptounit {

struct RegionNode {
  int id = 0;
  std::string name;  // ANSI code page, up to 67 characters
  std::vector<RegionNode> children;
};

std::vector<RegionNode>& RegionTree();

enum class RegionLookup { kTreeEmpty, kNotFound, kFound };
// Names compared without regard to case.
RegionLookup FindRegion(const std::string& province, const std::string& city, const std::string& region, int& id);

}  // namespace cryptounit
