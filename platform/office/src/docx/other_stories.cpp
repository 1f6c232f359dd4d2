// Stories other than the main one: text boxes, headers, footers, notes and
// comments. Each is read by the readers of the main story (one table of
// element rules, story_elements.cpp) into a document of its own, so a
// construct the main story may hold reads the same wherever it stands, and
// text they cannot model fails the open wherever it stands. What is read
// is bound to no node: these stories are written back only as a whole
// (a text box's text) or not at all.
#include "docx_parts.h"
#include "office/model/text.h"
#include "office/package/file_error.h"

namespace winsim::office::docx::detail {

namespace {

// Word lets no text box hold another; a file nesting them is refused
// rather than read story in story.
constexpr int kMaxTextBoxDepth = 1;

}  // namespace

std::vector<model::Block> ReadOtherStory(const ReadContext& outer, const package::QNames& q,
                                         const std::vector<package::Relationship>& rels, pugi::xml_node container,
                                         model::WordDocument& into) {
  ReadContext ctx(outer.source, into, q, &q == &outer.q ? outer.rules : nullptr);
  ctx.rels = rels;
  ctx.styles = outer.styles;
  ctx.bound = false;
  ctx.textBoxDepth = outer.textBoxDepth;
  std::vector<model::Block> blocks;
  ReadBlocks(ctx, container, blocks);
  return blocks;
}

std::u16string TextBoxStoryText(const ReadContext& outer, pugi::xml_node txbxContent) {
  if (outer.textBoxDepth >= kMaxTextBoxDepth) throw FileError("a text box holds another text box");
  ReadContext inner(outer.source, outer.doc, outer.q, outer.rules);
  inner.styles = outer.styles;
  inner.textBoxDepth = outer.textBoxDepth + 1;
  model::WordDocument story;
  std::u16string text = model::StoryText(ReadOtherStory(inner, outer.q, outer.rels, txbxContent, story));
  // TextFrame.TextRange gives the story without its last paragraph's mark.
  if (!text.empty() && text.back() == model::chars::kParagraphEnd) text.pop_back();
  return text;
}

}  // namespace winsim::office::docx::detail
