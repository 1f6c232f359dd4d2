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

}  // namespace office_fuzz
