#include "office/package/content_types.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>

#include "office/package/namespaces.h"
#include "office/package/package.h"
#include "office/package/part_names.h"
#include "office/package/xml_part.h"

namespace winsim::office::package {

namespace {

constexpr std::string_view kPart = "[Content_Types].xml";

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

std::string ContentTypeOf(const Package& package, std::string_view part) {
  pugi::xml_document doc;
  LoadXml(package, kPart, doc);
  const QNames q(doc.document_element());
  // Appended, not literal + temporary: GCC 12 warns falsely (-Wrestrict) there.
  const std::string name = std::string("/").append(part);
  for (pugi::xml_node o : doc.document_element().children(q(ns::kContentTypes, "Override").c_str()))
    if (SamePartName(o.attribute("PartName").value(), name)) return o.attribute("ContentType").value();
  const auto dot = part.rfind('.');
  const std::string ext = dot == std::string_view::npos ? std::string() : Lower(part.substr(dot + 1));
  for (pugi::xml_node d : doc.document_element().children(q(ns::kContentTypes, "Default").c_str()))
    if (Lower(d.attribute("Extension").value()) == ext) return d.attribute("ContentType").value();
  return {};
}

void EnsureDefaultContentType(Package& package, std::string_view extension, std::string_view type) {
  pugi::xml_document doc;
  LoadXml(package, kPart, doc);
  pugi::xml_node root = doc.document_element();
  const QNames q(root);
  const std::string& defaultName = q(ns::kContentTypes, "Default");
  for (pugi::xml_node d : root.children(defaultName.c_str()))
    if (Lower(d.attribute("Extension").value()) == Lower(extension)) return;
  pugi::xml_node d = root.prepend_child(defaultName.c_str());
  d.append_attribute("Extension") = std::string(extension).c_str();
  d.append_attribute("ContentType") = std::string(type).c_str();
  StoreXml(package, kPart, doc);
}

void EnsureOverrideContentType(Package& package, std::string_view part, std::string_view type) {
  pugi::xml_document doc;
  LoadXml(package, kPart, doc);
  pugi::xml_node root = doc.document_element();
  const QNames q(root);
  const std::string& overrideName = q(ns::kContentTypes, "Override");
  // Appended, not literal + temporary: GCC 12 warns falsely (-Wrestrict) there.
  const std::string name = std::string("/").append(part);
  for (pugi::xml_node o : root.children(overrideName.c_str()))
    if (SamePartName(o.attribute("PartName").value(), name)) return;
  pugi::xml_node o = root.append_child(overrideName.c_str());
  o.append_attribute("PartName") = name.c_str();
  o.append_attribute("ContentType") = std::string(type).c_str();
  StoreXml(package, kPart, doc);
}

}  // namespace winsim::office::package
