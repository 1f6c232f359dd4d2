// The checks PackageProblems runs, each over the package's entries.
#pragma once

#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

namespace winsim::office::test::detail {

using Entries = std::map<std::string, std::string>;  // entry name -> bytes
using Problems = std::vector<std::string>;

// The namespace of an element name or a prefixed attribute name, from the xmlns
// declarations of node and its ancestors.
std::string NamespaceOf(pugi::xml_node node, const char* qualifiedName);
std::string LocalOf(const char* qualifiedName);

// [Content_Types].xml and every _rels part: each entry has a content type,
// each override and each internal target names an entry, ids are unique,
// and every r:id (r:embed, r:link, ...) in an XML part is one of its part's
// relationships.
void CheckLinks(const Entries& entries, Problems& problems);

// wp:docPr ids unique across the whole document, cNvPr ids unique in each
// spreadsheet drawing, wp:anchor / wp:inline and xdr anchors in schema order.
void CheckDrawings(const Entries& entries, Problems& problems);

}  // namespace winsim::office::test::detail
