// The XML both parts targets' packages are made of: the declaration and the
// relationships parts.
#pragma once

#include <string>

namespace office_fuzz {

inline const std::string kDeclaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

inline std::string Relationship(const std::string& id, const std::string& type, const std::string& target,
                                bool external = false) {
  return R"(<Relationship Id=")" + id + R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/)" +
         type + R"(" Target=")" + target + (external ? R"(" TargetMode="External"/>)" : R"("/>)");
}

inline std::string Relationships(const std::string& list) {
  return kDeclaration + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
         list + "</Relationships>";
}

// [Content_Types].xml naming rels, xml and png parts by extension and the
// main part, whose content type is given, by name.
inline std::string ContentTypes(const std::string& mainPart, const std::string& mainType) {
  return kDeclaration + R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
         R"(<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>)"
         R"(<Override PartName=")" + mainPart + R"(" ContentType=")" + mainType + R"("/></Types>)";
}

}  // namespace office_fuzz
