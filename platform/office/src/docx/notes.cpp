// Comments, footnotes and endnotes: counted for the hosts' collections,
// never edited, so their parts stay as they are. Each note's story is read
// by the readers of every story, so text in it they cannot model fails the
// open as it would in the body.
//
//   word/comments.xml   <w:comments><w:comment w:id="0" w:author="…">…</w:comment></w:comments>
//   word/footnotes.xml  <w:footnotes><w:footnote w:type="separator" w:id="-1"/>
//                                    <w:footnote w:id="1">…</w:footnote></w:footnotes>
// Separator and continuation notes (those with a w:type) are not counted.
#include "docx_parts.h"

namespace winsim::office::docx::detail {

namespace {

int ReadNotesOf(const ReadContext& ctx, std::string_view type, std::string_view element) {
  const package::Relationship* rel = package::FindByType(ctx.rels, type);
  if (rel == nullptr || rel->external || !ctx.source.package.Has(rel->part)) return 0;
  pugi::xml_document xml;
  package::LoadXml(ctx.source.package, rel->part, xml);
  const package::QNames q(xml.document_element());
  const auto rels = package::ReadRelationships(ctx.source.package, rel->part);
  model::WordDocument notes;
  ReadContext part(ctx.source, notes, q);  // the part's rules, made once for all its notes
  part.styles = ctx.styles;
  int count = 0;
  for (pugi::xml_node n : xml.document_element().children(q(ns::kW, element).c_str())) {
    if (!n.attribute(q(ns::kW, "type").c_str())) ++count;
    model::WordDocument story;
    ReadOtherStory(part, q, rels, n, story);
  }
  return count;
}

}  // namespace

void ReadNotes(ReadContext& ctx) {
  ctx.doc.counts.comments = ReadNotesOf(ctx, package::rel_types::kComments, "comment");
  ctx.doc.counts.footnotes = ReadNotesOf(ctx, package::rel_types::kFootnotes, "footnote");
  ctx.doc.counts.endnotes = ReadNotesOf(ctx, package::rel_types::kEndnotes, "endnote");
}

}  // namespace winsim::office::docx::detail
