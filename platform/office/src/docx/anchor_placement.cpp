// Where a new floating drawing goes: in the run at its anchor's character,
// never simply at the paragraph's end. Word lays a floating shape out on the
// page of its anchor, so a paragraph that runs onto the next page would
// carry a seal anchored at its end there.
//
//   anchor at a run's start    <w:r><w:drawing>…</w:drawing></w:r><w:r><w:t>world</w:t></w:r>
//   anchor inside a run        <w:r><w:t>wo</w:t></w:r><w:r><w:drawing>…</w:r><w:r><w:t>rld</w:t></w:r>
//
// A run split for an anchor becomes two runs in the model as well, so the
// model and the file keep matching run for run.
#include <algorithm>

#include "docx_parts.h"
#include "office/package/file_error.h"

namespace winsim::office::docx::detail {

pugi::xml_node NewAnchorRun(DocxSource& source, model::WordDocument& doc, const model::FloatingShape& shape) {
  model::Paragraph* paragraph = doc.FindParagraph(shape.anchorParagraph);
  auto node = paragraph == nullptr ? source.nodes.end() : source.nodes.find(paragraph->id);
  if (node == source.nodes.end())
    throw FileError("the shape \"" + shape.name + "\" has no paragraph of the file to be anchored in");
  const std::string& r = source.q(ns::kW, "r");
  // An equation standing among paragraphs is read as a paragraph, but a run
  // has no place beside it there.
  if (node->second.name() != source.q(ns::kW, "p"))
    throw FileError("the shape \"" + shape.name + "\" is anchored in an equation standing among paragraphs");
  std::size_t at = 0;
  for (std::size_t i = 0; i < paragraph->runs.size(); ++i) {
    const model::Run& run = paragraph->runs[i];
    auto bound = source.nodes.find(run.id);
    if (run.revision == model::Revision::Deleted || bound == source.nodes.end()) continue;
    const std::size_t length = run.text.size();
    if (shape.anchorOffset >= at + length && !(shape.anchorOffset == at && length == 0)) {
      at += length;
      continue;
    }
    pugi::xml_node before = bound->second;
    // A run in one alternative of several stays whole too: the anchor goes
    // before them all, where every reader of the file finds it.
    if (pugi::xml_node outside = OutsideAlternatives(source, before); outside != before)
      return outside.parent().insert_child_before(r.c_str(), outside);
    // A run that holds more than text stays whole: the anchor goes before it.
    if (shape.anchorOffset > at)
      if (pugi::xml_node second = SplitRun(source, doc, *paragraph, i, shape.anchorOffset - at)) before = second;
    return before.parent().insert_child_before(r.c_str(), before);
  }
  return node->second.append_child(r.c_str());
}

namespace {

// A node's depth as the reader counts it: the root element at 0.
std::size_t DepthOf(pugi::xml_node node) {
  std::size_t depth = 0;
  for (pugi::xml_node n = node.parent(); n && n.type() != pugi::node_document; n = n.parent()) ++depth;
  return depth;
}

// How far below node its deepest descendant is.
std::size_t HeightOf(pugi::xml_node node) {
  std::size_t depth = 1, deepest = 0;
  for (pugi::xml_node n = node.first_child(); n;) {
    deepest = std::max(deepest, depth);
    if (pugi::xml_node child = n.first_child()) {
      n = child;
      ++depth;
      continue;
    }
    while (!n.next_sibling()) {
      n = n.parent();
      --depth;
      if (n == node) return deepest;
    }
    n = n.next_sibling();
  }
  return deepest;
}

}  // namespace

void KeepWithinDepth(DocxSource& source, pugi::xml_node run) {
  const std::size_t height = HeightOf(run);
  if (DepthOf(run) + height <= package::kMaxXmlDepth) return;
  // Runs nested deep in containers of the paragraph (content controls,
  // smart tags, hyperlinks): the drawing goes before the paragraph's child
  // that holds the place, at the same character of the text.
  const std::string& paragraph = source.q(ns::kW, "p");
  pugi::xml_node outermost = run;
  while (outermost.parent() && outermost.parent().name() != paragraph) outermost = outermost.parent();
  if (outermost.parent() && DepthOf(outermost) + height <= package::kMaxXmlDepth) {
    outermost.parent().insert_move_before(run, outermost);
    return;
  }
  run.parent().remove_child(run);
  throw FileError("a new drawing's paragraph lies too deep for the file to be opened again once it holds the drawing");
}

}  // namespace winsim::office::docx::detail
