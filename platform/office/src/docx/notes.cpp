// Comments, footnotes and endnotes: counted for the hosts' collections,
// never edited, so their parts stay as they are.
//
//   word/comments.xml   <w:comments><w:comment w:id="0" w:author="…">…</w:comment></w:comments>
//   word/footnotes.xml  <w:footnotes><w:footnote w:type="separator" w:id="-1"/>
//                                    <w:footnote w:id="1">…</w:footnote></w:footnotes>
// Separator and continuation notes (those with a w:type) are not counted.
#include "docx_parts.h"

namespace winsim::office::docx::detail {

namespace {

int CountIn(const package::Package& package, const std::vector<package::Relationship>& rels, std::string_view type,
            std::string_view element) {
  const package::Relationship* rel = package::FindByType(rels, type);
  if (rel == nullptr || rel->external || !package.Has(rel->part)) return 0;
  pugi::xml_document doc;
  package::LoadXml(package, rel->part, doc);
  const package::QNames q(doc.document_element());
  int count = 0;
  for (pugi::xml_node n : doc.document_element().children(q(ns::kW, element).c_str()))
    if (!n.attribute(q(ns::kW, "type").c_str())) ++count;
  return count;
}

}  // namespace

void CountNotes(DocxSource& source, model::WordDocument& doc, const std::vector<package::Relationship>& rels) {
  doc.counts.comments = CountIn(source.package, rels, package::rel_types::kComments, "comment");
  doc.counts.footnotes = CountIn(source.package, rels, package::rel_types::kFootnotes, "footnote");
  doc.counts.endnotes = CountIn(source.package, rels, package::rel_types::kEndnotes, "endnote");
}

}  // namespace winsim::office::docx::detail
