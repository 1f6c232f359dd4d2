// The value a content control bound to custom XML shows: its w:dataBinding
// names a part by its store item id and a node in it by an XPath in the
// form Word writes, each step a qualified name with a position, its
// prefixes declared in w:prefixMappings:
//
//   <w:dataBinding w:prefixMappings="xmlns:ns0='urn:contract' xmlns:ns1='…'"
//                  w:xpath="/ns0:contract[1]/ns0:price[1]" w:storeItemID="{3F2A…}"/>
//
//   customXml/item1.xml        the data (related from the main document)
//   customXml/itemProps1.xml   <ds:datastoreItem ds:itemID="{3F2A…}"/> (related from item1.xml)
//
// The document's core and extended properties are store items too, under
// ids of their own. Anything else (another XPath form, a node that is not
// there) does not resolve, and the open fails rather than show the cached
// runs Word would not show.
#include <algorithm>
#include <cctype>
#include <map>

#include "docx_parts.h"
#include "office/package/file_error.h"

namespace winsim::office::docx::detail {

namespace {

constexpr std::string_view kCustomXml = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/customXml";
constexpr std::string_view kCustomXmlProps =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/customXmlProps";
constexpr std::string_view kCoreProperties =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
constexpr std::string_view kExtendedProperties =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";
// The store item ids Word gives the document's own property parts.
constexpr std::string_view kCoreItem = "{6C3C8BC8-F283-45AE-878A-BAB7291924A1}";
constexpr std::string_view kExtendedItem = "{6668398D-A668-4E3E-A5EB-62B293D839F1}";

std::string Upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
  return out;
}

// The part holding the store item; empty when none does.
std::string StorePart(const ReadContext& ctx, std::string_view storeItemId) {
  const std::string wanted = Upper(storeItemId);
  if (wanted == kCoreItem || wanted == kExtendedItem) {
    const auto root = package::ReadRelationships(ctx.source.package, "");
    const package::Relationship* rel = package::FindByType(root, wanted == kCoreItem ? kCoreProperties : kExtendedProperties);
    return rel == nullptr || rel->external ? std::string() : rel->part;
  }
  for (const package::Relationship& item : ctx.rels) {
    if (item.type != kCustomXml || item.external || !ctx.source.package.Has(item.part)) continue;
    const auto itemRels = package::ReadRelationships(ctx.source.package, item.part);
    const package::Relationship* props = package::FindByType(itemRels, kCustomXmlProps);
    if (props == nullptr || props->external || !ctx.source.package.Has(props->part)) continue;
    pugi::xml_document xml;
    package::LoadXml(ctx.source.package, props->part, xml);
    const pugi::xml_node root = xml.document_element();
    for (pugi::xml_attribute a : root.attributes())
      if (package::LocalName(a.name()) == "itemID" && Upper(a.value()) == wanted) return item.part;
  }
  return {};
}

// prefix -> namespace from "xmlns:ns0='urn:a' xmlns:ns1=\"urn:b\"".
std::map<std::string, std::string, std::less<>> PrefixMappings(std::string_view text) {
  std::map<std::string, std::string, std::less<>> prefixes;
  std::size_t at = 0;
  while ((at = text.find("xmlns:", at)) != std::string_view::npos) {
    const std::size_t equals = text.find('=', at);
    if (equals == std::string_view::npos || equals + 1 >= text.size()) break;
    const char quote = text[equals + 1];
    const std::size_t end = text.find(quote, equals + 2);
    if ((quote != '\'' && quote != '"') || end == std::string_view::npos) break;
    prefixes[std::string(text.substr(at + 6, equals - at - 6))] = std::string(text.substr(equals + 2, end - equals - 2));
    at = end + 1;
  }
  return prefixes;
}

// The node "/p:a[1]/p:b[2]" names in the part's root; null when the path
// has another form or leads nowhere.
pugi::xml_node Resolve(const pugi::xml_document& xml, std::string_view xpath,
                       const std::map<std::string, std::string, std::less<>>& prefixes) {
  pugi::xml_node at = xml;
  while (!xpath.empty()) {
    if (xpath.front() != '/') return {};
    xpath.remove_prefix(1);
    const std::size_t end = std::min(xpath.find('/'), xpath.size());
    std::string_view step = xpath.substr(0, end);
    xpath.remove_prefix(end);
    std::size_t position = 1;
    if (const std::size_t open = step.find('['); open != std::string_view::npos) {
      if (step.back() != ']') return {};
      const std::string_view digits = step.substr(open + 1, step.size() - open - 2);
      if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos || digits.size() > 6)
        return {};
      position = std::stoul(std::string(digits));
      step = step.substr(0, open);
    }
    const std::size_t colon = step.find(':');
    std::string_view uri;
    std::string_view local = step;
    if (colon != std::string_view::npos) {
      auto prefix = prefixes.find(step.substr(0, colon));
      if (prefix == prefixes.end()) return {};
      uri = prefix->second;
      local = step.substr(colon + 1);
    }
    if (local.empty() || local.find_first_of("*@()") != std::string_view::npos) return {};
    pugi::xml_node found;
    for (pugi::xml_node child : at.children()) {
      if (child.type() != pugi::node_element || package::LocalName(child.name()) != local) continue;
      if (package::NamespaceOf(child) != uri) continue;
      if (--position == 0) {
        found = child;
        break;
      }
    }
    if (!found) return {};
    at = found;
  }
  return at == xml ? pugi::xml_node() : at;
}

std::string TextOf(pugi::xml_node node) {
  std::string text;
  for (const pugi::xpath_node& n : node.select_nodes(".//text()")) text += n.node().value();
  return text;
}

}  // namespace

std::optional<std::u16string> BoundValue(const ReadContext& ctx, pugi::xml_node sdt) {
  const pugi::xml_node binding = sdt.child(ctx.W("sdtPr").c_str()).child(ctx.W("dataBinding").c_str());
  if (!binding) return std::nullopt;
  const std::string xpath = binding.attribute(ctx.W("xpath").c_str()).value();
  const std::string storeItemId = binding.attribute(ctx.W("storeItemID").c_str()).value();
  const std::string part = StorePart(ctx, storeItemId);
  if (part.empty() || !ctx.source.package.Has(part))
    throw FileError("a content control is bound to custom XML " + storeItemId + " the document does not hold");
  pugi::xml_document xml;
  package::LoadXml(ctx.source.package, part, xml);
  const pugi::xml_node node =
      Resolve(xml, xpath, PrefixMappings(binding.attribute(ctx.W("prefixMappings").c_str()).value()));
  if (!node) throw FileError("a content control's binding " + xpath + " does not resolve in " + part);
  return Utf16(TextOf(node));
}

}  // namespace winsim::office::docx::detail
