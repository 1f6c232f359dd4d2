// wp:docPr ids. Word requires them unique across every story of the
// document, and answers a duplicate with its repair prompt: a header's logo
// counts as much as the body's pictures.
//
//   word/header1.xml   <w:hdr>… <wp:inline>… <wp:docPr id="1" name="Picture 1"/> …</w:hdr>
//
// The reader notes the body's ids as it goes; the other stories are not
// modelled, so their ids are looked up once, when the first new drawing
// needs one.
#include <algorithm>
#include <array>

#include "docx_parts.h"

namespace winsim::office::docx::detail {

namespace {

constexpr std::array<std::string_view, 5> kOtherStories = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header",
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer",
    package::rel_types::kFootnotes,
    package::rel_types::kEndnotes,
    package::rel_types::kComments,
};

unsigned HighestDrawingId(const package::Package& package, const std::string& part) {
  pugi::xml_document doc;
  package::LoadXml(package, part, doc);
  unsigned highest = 0;
  std::vector<pugi::xml_node> stack{doc.document_element()};
  while (!stack.empty()) {
    pugi::xml_node node = stack.back();
    stack.pop_back();
    if (package::LocalName(node.name()) == "docPr") highest = std::max(highest, node.attribute("id").as_uint());
    for (pugi::xml_node c : node.children())
      if (c.type() == pugi::node_element) stack.push_back(c);
  }
  return highest;
}

}  // namespace

unsigned NewDrawingId(DocxSource& source) {
  if (!source.otherStoriesDrawingIdsSeen) {
    for (const package::Relationship& rel : package::ReadRelationships(source.package, source.documentPart)) {
      if (rel.external || !source.package.Has(rel.part)) continue;
      if (std::find(kOtherStories.begin(), kOtherStories.end(), rel.type) == kOtherStories.end()) continue;
      source.nextDrawingId = std::max(source.nextDrawingId, HighestDrawingId(source.package, rel.part) + 1);
    }
    source.otherStoriesDrawingIdsSeen = true;
  }
  return source.nextDrawingId++;
}

}  // namespace winsim::office::docx::detail
