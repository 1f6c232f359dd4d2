// wp:docPr ids. Word requires them unique across every story of the
// document, and answers a duplicate with its repair prompt: a header's logo
// counts as much as the body's pictures, and so does a picture inside a text
// box, a group or alternate content, which the reader does not model as a
// shape of its own.
//
//   word/header1.xml   <w:hdr>… <wp:inline>… <wp:docPr id="1" name="Picture 1"/> …</w:hdr>
//   word/document.xml  … <wps:txbx><w:txbxContent>… <wp:docPr id="7" …/> …</w:txbxContent></wps:txbx> …
//
// So every element of every story is looked at, once, when the first new
// drawing needs an id; the ids handed out after that only grow.
#include <algorithm>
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

unsigned HighestDrawingId(pugi::xml_node root) {
  unsigned highest = 0;
  std::vector<pugi::xml_node> stack{root};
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
  if (!source.drawingIdsSeen) {
    source.nextDrawingId =
        std::max(source.nextDrawingId, HighestDrawingId(source.document.document_element()) + 1);
    for (const package::Relationship& rel : package::ReadRelationships(source.package, source.documentPart)) {
      if (rel.external || !source.package.Has(rel.part)) continue;
      if (std::find(kOtherStories.begin(), kOtherStories.end(), rel.type) == kOtherStories.end()) continue;
      pugi::xml_document story;
      package::LoadXml(source.package, rel.part, story);
      source.nextDrawingId = std::max(source.nextDrawingId, HighestDrawingId(story.document_element()) + 1);
    }
    source.drawingIdsSeen = true;
  }
  return source.nextDrawingId++;
}

}  // namespace winsim::office::docx::detail
