#include "office/package/relationships.h"

#include <pugixml.hpp>

#include "office/package/namespaces.h"
#include "office/package/package.h"
#include "office/package/xml_part.h"

namespace winsim::office::package {

namespace {

std::string DirectoryOf(std::string_view part) {
  const auto slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// "media/image1.png" seen from "word/document.xml" -> "word/media/image1.png";
// "../media/x.png" from "xl/drawings/drawing1.xml" -> "xl/media/x.png".
std::string ResolveTarget(std::string_view fromPart, std::string_view target) {
  std::string base = target.starts_with('/') ? std::string() : DirectoryOf(fromPart);
  std::string_view rest = target.starts_with('/') ? target.substr(1) : target;
  std::vector<std::string> segments;
  std::string joined = base + std::string(rest);
  std::size_t start = 0;
  while (start <= joined.size()) {
    const std::size_t end = std::min(joined.find('/', start), joined.size());
    std::string segment = joined.substr(start, end - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(std::move(segment));
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& s : segments) out += (out.empty() ? "" : "/") + s;
  return out;
}

// The target written from fromPart's folder to part.
std::string RelativeTarget(std::string_view fromPart, std::string_view part) {
  const std::string dir = DirectoryOf(fromPart);
  if (!dir.empty() && part.starts_with(dir)) return std::string(part.substr(dir.size()));
  return std::string("/").append(part);  // appended, not literal + temporary: GCC 12 warns falsely (-Wrestrict) there
}

}  // namespace

std::string RelationshipsPartOf(std::string_view part) {
  if (part.empty()) return "_rels/.rels";
  const std::string dir = DirectoryOf(part);
  return dir + "_rels/" + std::string(part.substr(dir.size())) + ".rels";
}

std::vector<Relationship> ReadRelationships(const Package& package, std::string_view part) {
  std::vector<Relationship> rels;
  const std::string relsPart = RelationshipsPartOf(part);
  if (!package.Has(relsPart)) return rels;
  pugi::xml_document doc;
  LoadXml(package, relsPart, doc);
  const QNames q(doc.document_element());
  for (pugi::xml_node node : doc.document_element().children(q(ns::kRels, "Relationship").c_str())) {
    Relationship rel;
    rel.id = node.attribute("Id").value();
    rel.type = node.attribute("Type").value();
    rel.target = node.attribute("Target").value();
    rel.external = std::string_view(node.attribute("TargetMode").value()) == "External";
    if (!rel.external) rel.part = ResolveTarget(part, rel.target);
    rels.push_back(std::move(rel));
  }
  return rels;
}

const Relationship* FindById(const std::vector<Relationship>& rels, std::string_view id) {
  for (const Relationship& rel : rels)
    if (rel.id == id) return &rel;
  return nullptr;
}

const Relationship* FindByType(const std::vector<Relationship>& rels, std::string_view type) {
  for (const Relationship& rel : rels)
    if (rel.type == type) return &rel;
  return nullptr;
}

std::string AddRelationship(Package& package, std::string_view part, std::string_view type,
                            std::string_view targetPart) {
  const std::string relsPart = RelationshipsPartOf(part);
  pugi::xml_document doc;
  if (package.Has(relsPart)) {
    LoadXml(package, relsPart, doc);
  } else {
    doc.append_child(pugi::node_declaration).append_attribute("version") = "1.0";
    doc.first_child().append_attribute("encoding") = "UTF-8";
    doc.first_child().append_attribute("standalone") = "yes";
    doc.append_child("Relationships").append_attribute("xmlns") = std::string(ns::kRels).c_str();
  }
  pugi::xml_node root = doc.document_element();
  const QNames q(root);
  std::string id;
  for (int n = 1;; ++n) {
    id = "rId" + std::to_string(n);
    if (!root.find_child_by_attribute("Id", id.c_str())) break;
  }
  pugi::xml_node rel = root.append_child(q(ns::kRels, "Relationship").c_str());
  rel.append_attribute("Id") = id.c_str();
  rel.append_attribute("Type") = std::string(type).c_str();
  rel.append_attribute("Target") = RelativeTarget(part, targetPart).c_str();
  StoreXml(package, relsPart, doc);
  return id;
}

}  // namespace winsim::office::package
