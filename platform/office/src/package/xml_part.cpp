#include "office/package/xml_part.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

#include "office/package/file_error.h"
#include "office/package/package.h"
#include "office/package/work_meter.h"
#include "office_log.h"

namespace winsim::office::package {

namespace {

// Parsing keeps whitespace-only text (xml:space="preserve" runs) and the
// declaration, so a part written back says what it said.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_declaration;

// Far deeper than anything Word or Excel writes (nested tables, text boxes
// in shapes in cells), and shallow enough that the readers, which follow
// the tree by recursion, stay well inside a thread's stack.
constexpr std::size_t kMaxDepth = kMaxXmlDepth;

// The deepest element below the document, walked without recursion: a
// hostile part may be nested hundreds of thousands deep.
std::size_t DepthOf(const pugi::xml_document& doc) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  pugi::xml_node node = doc.first_child();
  while (node) {
    deepest = std::max(deepest, depth);
    if (deepest > kMaxDepth) break;
    if (pugi::xml_node child = node.first_child()) {
      node = child;
      ++depth;
      continue;
    }
    while (node && !node.next_sibling()) {
      node = node.parent();
      if (node == doc) return deepest;
      --depth;
    }
    if (node) node = node.next_sibling();
  }
  return deepest;
}

[[noreturn]] void Refuse(std::string what) {
  Log().error("{}", what);
  throw FileError(what);
}

pugi::xml_attribute Declared(pugi::xml_node element, const char* declaration) {
  // Counted as it goes: an element's ancestors may carry many attributes,
  // and every look-up walks them.
  std::uint64_t looked = 0;
  pugi::xml_attribute found;
  for (pugi::xml_node n = element; n && !found; n = n.parent()) {
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
      ++looked;
      if (std::strcmp(a.name(), declaration) == 0) {
        found = a;
        break;
      }
    }
  }
  CountWork(Work::Lookups, looked);
  return found;
}

// Word, Excel and every XML processor refuse an element naming one
// attribute twice; a reader here would take the first and a look-up cost
// as much as the copies. Sorted names side by side show a repeat in
// n log n, whatever the element's size.
void RefuseRepeatedAttributes(const pugi::xml_document& doc, std::string_view part) {
  std::vector<std::string_view> names;
  for (pugi::xml_node node = doc.first_child(); node;) {
    if (node.first_attribute() && node.first_attribute().next_attribute()) {
      names.clear();
      for (pugi::xml_attribute a : node.attributes()) names.emplace_back(a.name());
      std::sort(names.begin(), names.end());
      if (const auto twice = std::adjacent_find(names.begin(), names.end()); twice != names.end())
        Refuse("XML element " + std::string(node.name()) + " names attribute " + std::string(*twice) +
               " twice in " + std::string(part));
    }
    // Depth first, without recursion (the depth was bounded before).
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    if (node) node = node.next_sibling();
  }
}

struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

}  // namespace

void LoadXml(const Package& package, std::string_view part, pugi::xml_document& doc) {
  const std::string bytes = package.ReadXml(part);
  const pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size(), kParseOptions);
  if (!result || !doc.document_element()) {
    Refuse(std::string("XML does not parse in ") + std::string(part) + ": " + result.description() + " at offset " +
           std::to_string(result.offset));
  }
  if (DepthOf(doc) > kMaxDepth) {
    doc.reset();
    Refuse(std::string("XML nested too deeply in ") + std::string(part) + ": more than " +
           std::to_string(kMaxDepth) + " levels");
  }
  try {
    RefuseRepeatedAttributes(doc, part);
  } catch (const FileError&) {
    doc.reset();
    throw;
  }
}

void StoreXml(Package& package, std::string_view part, const pugi::xml_document& doc) {
  StringWriter writer;
  doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
  package.Write(part, std::move(writer.out));
}

QNames::QNames(pugi::xml_node root) { Learn(root); }

void QNames::Learn(pugi::xml_node element) {
  for (pugi::xml_attribute attr : element.attributes()) {
    const char* name = attr.name();
    if (std::strcmp(name, "xmlns") == 0) {
      prefixes_.try_emplace(attr.value(), "");
    } else if (std::strncmp(name, "xmlns:", 6) == 0) {
      prefixes_.try_emplace(attr.value(), name + 6);
    }
  }
  cache_.clear();
}

const std::string& QNames::operator()(std::string_view uri, std::string_view local) const {
  auto names = cache_.find(uri);
  if (names == cache_.end()) names = cache_.emplace(std::string(uri), std::map<std::string, std::string, std::less<>>()).first;
  if (auto found = names->second.find(local); found != names->second.end()) return found->second;
  std::string name;
  if (auto prefix = prefixes_.find(uri); prefix != prefixes_.end()) {
    name = prefix->second.empty() ? std::string(local) : prefix->second + ':' + std::string(local);
  } else {
    name = "\x01undeclared";  // no node is named so
  }
  return names->second.emplace(std::string(local), std::move(name)).first->second;
}

std::string QNames::PrefixFor(pugi::xml_node root, std::string_view uri, std::string_view usualPrefix) {
  if (auto prefix = prefixes_.find(uri); prefix != prefixes_.end()) return prefix->second;
  std::string prefix(usualPrefix);
  // Another namespace may already hold the usual prefix: number ours.
  for (int n = 1;; ++n) {
    bool taken = false;
    for (const auto& [known, p] : prefixes_) taken = taken || p == prefix;
    if (!taken) break;
    prefix = std::string(usualPrefix) + std::to_string(n);
  }
  root.append_attribute(("xmlns:" + prefix).c_str()).set_value(std::string(uri).c_str());
  prefixes_.emplace(std::string(uri), prefix);
  cache_.clear();
  return prefix;
}

std::string_view NamespaceOf(pugi::xml_node element) {
  const std::string prefix = PrefixOf(element);
  const std::string attribute = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
  return Declared(element, attribute.c_str()).value();
}

bool Is(pugi::xml_node element, std::string_view uri, std::string_view local) {
  return element.type() == pugi::node_element && LocalName(element.name()) == local && NamespaceOf(element) == uri;
}

pugi::xml_node Child(pugi::xml_node parent, std::string_view uri, std::string_view local) {
  for (pugi::xml_node child : parent.children())
    if (Is(child, uri, local)) return child;
  return {};
}

pugi::xml_node Descendant(pugi::xml_node parent, std::string_view uri, std::string_view local) {
  for (pugi::xml_node child : parent.children()) {
    if (Is(child, uri, local)) return child;
    if (pugi::xml_node found = Descendant(child, uri, local)) return found;
  }
  return {};
}

pugi::xml_attribute Attribute(pugi::xml_node element, std::string_view uri, std::string_view local) {
  for (pugi::xml_attribute a : element.attributes()) {
    const char* name = a.name();
    const char* colon = std::strchr(name, ':');
    if (colon == nullptr || std::string_view(colon + 1) != local) continue;
    const std::string declaration = "xmlns:" + std::string(name, colon);
    if (const pugi::xml_attribute d = Declared(element, declaration.c_str()); d && uri == d.value()) return a;
  }
  return {};
}

std::string PrefixOf(pugi::xml_node element) {
  const char* name = element.name();
  const char* colon = std::strchr(name, ':');
  return colon == nullptr ? std::string() : std::string(name, colon);
}

std::string_view LocalName(const char* qualified) {
  const char* colon = std::strchr(qualified, ':');
  return colon == nullptr ? std::string_view(qualified) : std::string_view(colon + 1);
}

bool SetAttribute(pugi::xml_node node, const char* name, std::string_view value) {
  pugi::xml_attribute attr = node.attribute(name);
  if (attr && value == attr.value()) return false;
  if (!attr) attr = node.append_attribute(name);
  attr.set_value(std::string(value).c_str());
  return true;
}

bool RemoveAttribute(pugi::xml_node node, const char* name) { return node.remove_attribute(name); }

}  // namespace winsim::office::package
