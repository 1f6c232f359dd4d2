// Tracked changes of formatting: the properties as they were, kept beside
// the properties as they are. Accepting them keeps the properties as they
// are and drops the old ones, so no revision of any kind is left pending.
//
//   <w:rPr><w:b/><w:rPrChange w:id="3" w:author="…"><w:rPr/></w:rPrChange></w:rPr>
//   <w:pPr>…<w:pPrChange …><w:pPr>…</w:pPr></w:pPrChange></w:pPr>
//   <w:numPr>…<w:numberingChange … w:original="…"/></w:numPr>
//   <w:tblPr>…<w:tblPrChange …/></w:tblPr>  <w:tblGrid>…<w:tblGridChange …/></w:tblGrid>
//   <w:trPr>…<w:trPrChange …/></w:trPr>  <w:tcPr>…<w:tcPrChange …/></w:tcPr>
//   <w:sectPr>…<w:sectPrChange …/></w:sectPr>
#include <array>

#include "docx_parts.h"

namespace winsim::office::docx::detail {

namespace {

constexpr std::array<std::string_view, 9> kChanges = {"pPrChange",   "rPrChange",    "tblPrChange",
                                                      "tblPrExChange", "tblGridChange", "trPrChange",
                                                      "tcPrChange",  "sectPrChange", "numberingChange"};

bool IsChange(const package::QNames& q, pugi::xml_node node) {
  for (std::string_view change : kChanges)
    if (node.name() == q(ns::kW, change)) return true;
  return false;
}

}  // namespace

void NoteFormattingRevisions(ReadContext& ctx, pugi::xml_node properties) {
  for (pugi::xml_node child : properties.children())
    if (IsChange(ctx.q, child)) {
      ++ctx.doc.counts.formattingRevisions;
      if (ctx.bound) ++ctx.source.formattingRevisionsAsRead;
    }
}

bool WriteAcceptedFormatting(DocxSource& source, const model::WordDocument& doc) {
  if (source.formattingRevisionsAsRead == 0 || doc.counts.formattingRevisions != 0) return false;
  // Walked without recursion: the document may be deep.
  std::vector<pugi::xml_node> changes;
  pugi::xml_node root = source.document.document_element();
  for (pugi::xml_node node = root; node;) {
    if (IsChange(source.q, node)) {
      changes.push_back(node);
    } else if (pugi::xml_node child = node.first_child()) {
      node = child;
      continue;
    }
    while (node != root && !node.next_sibling()) node = node.parent();
    node = node == root ? pugi::xml_node() : node.next_sibling();
  }
  for (pugi::xml_node change : changes) change.parent().remove_child(change);
  source.formattingRevisionsAsRead = 0;
  return !changes.empty();
}

}  // namespace winsim::office::docx::detail
