// XML parts in and out with pugixml. pugixml keeps qualified names as
// written ("w:p", or "ns0:p" from another writer), so QNames answers the
// qualified name a namespace has in one document, from its xmlns
// declarations, and readers compare node names against those.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace winsim::office::package {

class Package;

// How deep a part may nest its nodes (the root element at 0) and still be
// read: a deeper one is refused by LoadXml, so writers stay within it.
inline constexpr std::size_t kMaxXmlDepth = 1000;

// Parses an entry; throws FileError naming the part and pugixml's complaint.
void LoadXml(const Package& package, std::string_view part, pugi::xml_document& doc);
// Serialises a document back into an entry, keeping the declaration it had.
void StoreXml(Package& package, std::string_view part, const pugi::xml_document& doc);

class QNames {
 public:
  QNames() = default;
  // Learns the prefixes declared on root and its ancestors' declarations
  // (the root of a part declares them in practice; others are learnt when a
  // reader calls Learn on the element declaring them).
  explicit QNames(pugi::xml_node root);
  void Learn(pugi::xml_node element);

  // "prefix:local" (or "local" for the default namespace) for uri; when the
  // document never declared uri, a name no node can have.
  const std::string& operator()(std::string_view uri, std::string_view local) const;
  // The prefix for uri, declaring it on root (as the usual prefix) when the
  // document lacks it, for writers that add elements.
  std::string PrefixFor(pugi::xml_node root, std::string_view uri, std::string_view usualPrefix);

 private:
  std::map<std::string, std::string, std::less<>> prefixes_;  // uri -> prefix ("" default)
  // uri -> local -> qualified name, looked up without building a key: the
  // readers ask for names at every element they visit.
  mutable std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> cache_;
};

// Namespace-aware look-ups for subtrees whose prefixes are declared on the
// elements themselves (DrawingML inside a document is often written so):
// the element's namespace is found by walking up its xmlns declarations.
std::string_view NamespaceOf(pugi::xml_node element);
bool Is(pugi::xml_node element, std::string_view uri, std::string_view local);
pugi::xml_node Child(pugi::xml_node parent, std::string_view uri, std::string_view local);
// The first descendant (depth first) with that name.
pugi::xml_node Descendant(pugi::xml_node parent, std::string_view uri, std::string_view local);
// An attribute in a namespace ("r:id" however its prefix is spelt).
pugi::xml_attribute Attribute(pugi::xml_node element, std::string_view uri, std::string_view local);
// The prefix part of an element's name ("a" for "a:blip"; "" for none).
std::string PrefixOf(pugi::xml_node element);

// The local part of a qualified name.
std::string_view LocalName(const char* qualified);

// Sets an attribute, answering whether the value changed (so writers know
// whether a part needs writing at all).
bool SetAttribute(pugi::xml_node node, const char* name, std::string_view value);
bool RemoveAttribute(pugi::xml_node node, const char* name);

}  // namespace winsim::office::package
