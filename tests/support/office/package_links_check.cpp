// The package's links: content types, relationship parts and the r:ids that
// point through them.
#include <algorithm>
#include <cctype>
#include <set>

#include "package_check_parts.h"

namespace winsim::office::test::detail {

namespace {

// Checks that the parts of an office package, held as a map from part name to bytes, refer to each
// other correctly, and adds one line to a shared problem list for each fault instead of stopping
// at the first. CheckLinks drives it: content types come first, then every relationship part is
// read into a set of ids per source part, and last the XML parts are walked to see that their
// relationship attributes name ids from their own set. Names are brought to the map's form,
// without a leading slash, before they are looked up.
constexpr const char* kRelationshipsNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string Lower(std::string text) {
  // The lambda takes an unsigned char because tolower is undefined for negative values, which
  // bytes above 0x7F would be as plain char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both hex digits must still be in the text, so a "%" nearer to the end is copied as it
    // stands. "image%201.png" becomes "image 1.png".
    if (text[i] == '%' && i + 2 < text.size()) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// "word/media/../media/image1.png" -> "word/media/image1.png".
std::string Normalised(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The "<=" lets a path ending in "/" give one last empty segment, which is dropped; start then
  // passes the size and the loop ends.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      // A ".." at the package root has nothing to remove and is ignored, so "../a.png" gives
      // "a.png".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : "/") + part;
  return out;
}

// The folder must be called exactly "_rels": "x_rels/a.rels" does not count. SourceOf relies on
// this check, as it cuts at "_rels/" and takes five characters off the end.
bool IsRelationshipsPart(const std::string& name) {
  return name.size() > 5 && name.ends_with(".rels") &&
         (name.starts_with("_rels/") || name.find("/_rels/") != std::string::npos);
}

// "word/_rels/document.xml.rels" -> "word/document.xml"; "_rels/.rels" -> "".
std::string SourceOf(const std::string& relsPart) {
  const std::size_t slash = relsPart.rfind("_rels/");
  return relsPart.substr(0, slash) + relsPart.substr(slash + 6, relsPart.size() - slash - 6 - 5);
}

// The entry must exist, since at() throws for an unknown name. A parse error is recorded here, so
// callers only have to skip the part.
bool Parse(const Entries& entries, const std::string& name, pugi::xml_document& doc, Problems& problems) {
  const pugi::xml_parse_result parsed = doc.load_buffer(entries.at(name).data(), entries.at(name).size());
  if (!parsed) problems.push_back(name + ": XML does not parse: " + parsed.description());
  return static_cast<bool>(parsed);
}

void CheckContentTypes(const Entries& entries, Problems& problems) {
  pugi::xml_document types;
  if (!entries.contains("[Content_Types].xml")) {
    problems.push_back("[Content_Types].xml is missing");
    return;
  }
  if (!Parse(entries, "[Content_Types].xml", types, problems)) return;
  std::set<std::string> defaults, overrides;
  for (pugi::xml_node n : types.document_element().children()) {
    if (LocalOf(n.name()) == "Default") {
      // Extensions and part names are compared in lower case, so "PNG" and "png" count as the same
      // Default.
      if (!defaults.insert(Lower(n.attribute("Extension").value())).second)
        problems.push_back(std::string("[Content_Types].xml: a second Default for ") + n.attribute("Extension").value());
    } else if (LocalOf(n.name()) == "Override") {
      const std::string part = n.attribute("PartName").value();
      if (!overrides.insert(Lower(part)).second) problems.push_back("[Content_Types].xml: a second Override for " + part);
      if (part.empty() || part[0] != '/' || !entries.contains(part.substr(1)))
        problems.push_back("[Content_Types].xml: Override for " + part + ", which the package does not hold");
    }
  }
  for (const auto& [name, bytes] : entries) {
    // Names ending in "/" are folder entries, which need no content type, and neither does the
    // content type list itself.
    if (name == "[Content_Types].xml" || name.ends_with("/")) continue;
    const std::size_t dot = name.rfind('.');
    // A dot counts only in the last segment: "a.b/c" has no extension, while "_rels/.rels" has
    // "rels".
    const std::string extension = dot == std::string::npos || name.find('/', dot) != std::string::npos
                                      ? std::string() : Lower(name.substr(dot + 1));
    if (!overrides.contains(Lower("/" + name)) && !defaults.contains(extension))
      problems.push_back(name + ": no content type");
  }
}

// Answers the ids of the relationships part, checking each target.
std::set<std::string> CheckRelationships(const Entries& entries, const std::string& relsPart, Problems& problems) {
  std::set<std::string> ids;
  const std::string source = SourceOf(relsPart);
  if (!source.empty() && !entries.contains(source))
    problems.push_back(relsPart + ": relationships of " + source + ", which the package does not hold");
  pugi::xml_document rels;
  if (!Parse(entries, relsPart, rels, problems)) return ids;
  const std::string folder = source.substr(0, source.rfind('/') + 1);  // npos + 1: no folder
  for (pugi::xml_node r : rels.document_element().children()) {
    if (LocalOf(r.name()) != "Relationship") continue;
    const std::string id = r.attribute("Id").value();
    // An empty id is never inserted, so an empty r:id in the source part is reported later as
    // well.
    if (id.empty() || !ids.insert(id).second) problems.push_back(relsPart + ": relationship id \"" + id + "\" twice or empty");
    // An external target is no part of the package, but its id is already in the set, so
    // attributes that use it still resolve.
    if (std::string_view(r.attribute("TargetMode").value()) == "External") continue;
    std::string target = PercentDecoded(r.attribute("Target").value());
    target = target.substr(0, target.find('#'));
    // A target with a leading slash starts at the package root, any other in the source's folder:
    // "../customXml/item1.xml" from "word/document.xml" gives "customXml/item1.xml".
    const std::string part = Normalised(!target.empty() && target[0] == '/' ? target : folder + target);
    if (!entries.contains(part))
      problems.push_back(relsPart + ": " + id + " points at " + part + ", which the package does not hold");
  }
  return ids;
}

void CheckRelationshipIds(const std::string& part, pugi::xml_node root, const std::set<std::string>& ids,
                          Problems& problems) {
  std::vector<pugi::xml_node> stack{root};
  while (!stack.empty()) {
    pugi::xml_node node = stack.back();
    stack.pop_back();
    for (pugi::xml_attribute a : node.attributes()) {
      // An attribute without a prefix has no namespace in XML, but NamespaceOf would give it the
      // default one, so it is skipped first.
      if (std::string_view(a.name()).find(':') == std::string_view::npos) continue;
      // The namespace decides, not the prefix or the local name, so r:id and r:embed are checked
      // alike under whatever prefix the writer chose.
      if (NamespaceOf(node, a.name()) != kRelationshipsNs) continue;
      if (!ids.contains(a.value()))
        problems.push_back(part + ": " + node.name() + "/@" + a.name() + " = \"" + a.value() +
                           "\" is no relationship of the part");
    }
    // Children are pushed last to first, so they are popped, and their problems listed, in
    // document order.
    for (pugi::xml_node c = node.last_child(); c; c = c.previous_sibling())
      if (c.type() == pugi::node_element) stack.push_back(c);
  }
}

}  // namespace

void CheckLinks(const Entries& entries, Problems& problems) {
  CheckContentTypes(entries, problems);
  std::map<std::string, std::set<std::string>> idsOf;  // source part -> its relationship ids
  // All relationship parts are read before any source part, so the result does not depend on the
  // order of the entries. One that does not parse leaves an empty set, and each id used in its
  // source is then reported too.
  for (const auto& [name, bytes] : entries)
    if (IsRelationshipsPart(name)) idsOf[SourceOf(name)] = CheckRelationships(entries, name, problems);
  for (const auto& [name, bytes] : entries) {
    if (!name.ends_with(".xml")) continue;
    pugi::xml_document doc;
    if (!Parse(entries, name, doc, problems)) continue;
    // A part without a relationship part gets an empty set here, so any relationship id it uses is
    // a problem.
    CheckRelationshipIds(name, doc.document_element(), idsOf[name], problems);
  }
}

}  // namespace winsim::office::test::detail
