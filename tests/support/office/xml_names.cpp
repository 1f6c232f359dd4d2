// Namespaces of qualified names, resolved through the xmlns declarations in
// scope, as every writer may choose its own prefixes.
#include <string_view>

#include "package_check_parts.h"

namespace winsim::office::test::detail {

std::string LocalOf(const char* qualifiedName) {
  const std::string_view name = qualifiedName;
  const std::size_t colon = name.find(':');
  return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

std::string NamespaceOf(pugi::xml_node node, const char* qualifiedName) {
  const std::string_view name = qualifiedName;
  const std::size_t colon = name.find(':');
  const std::string declaration =
      colon == std::string_view::npos ? "xmlns" : "xmlns:" + std::string(name.substr(0, colon));
  for (pugi::xml_node n = node; n; n = n.parent())
    if (pugi::xml_attribute a = n.attribute(declaration.c_str())) return a.value();
  return {};
}

}  // namespace winsim::office::test::detail
