// Relationship parts (_rels/*.rels): which part a part points at, by id.
//
//   <Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
//     <Relationship Id="rId1" Type="…/officeDocument" Target="word/document.xml"/>
//   </Relationships>
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winsim::office::package {

class Package;

struct Relationship {
  std::string id;
  std::string type;
  std::string target;  // as written
  bool external = false;
  // The target as a package entry name (no leading "/"); empty for external.
  std::string part;
};

namespace rel_types {
inline constexpr std::string_view kOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr std::string_view kImage = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr std::string_view kSettings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
inline constexpr std::string_view kComments =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments";
inline constexpr std::string_view kFootnotes =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes";
inline constexpr std::string_view kEndnotes =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/endnotes";
inline constexpr std::string_view kHyperlink =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
inline constexpr std::string_view kWorksheet =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr std::string_view kChartsheet =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet";
inline constexpr std::string_view kSharedStrings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
inline constexpr std::string_view kDrawing = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
}  // namespace rel_types

// The relationships part of a part: "word/document.xml" ->
// "word/_rels/document.xml.rels"; "" (the package) -> "_rels/.rels".
std::string RelationshipsPartOf(std::string_view part);

// The relationships of a part (none when it has no relationships part).
// Throws FileError when the part exists but does not parse.
std::vector<Relationship> ReadRelationships(const Package& package, std::string_view part);

const Relationship* FindById(const std::vector<Relationship>& rels, std::string_view id);
const Relationship* FindByType(const std::vector<Relationship>& rels, std::string_view type);

// Adds a relationship from part to targetPart (an entry name) and answers
// its new id; the relationships part is edited node by node.
std::string AddRelationship(Package& package, std::string_view part, std::string_view type,
                            std::string_view targetPart);

}  // namespace winsim::office::package
