// Headers and footers, laid out only as far as they push the body: a header
// taller than the space above the body moves the body down, a footer moves
// its bottom up. Their stories are read by the readers of every story; their
// text, sizes and inline pictures are kept; floating pictures in them do not
// push anything and are left out.
//
//   <w:sectPr>
//     <w:headerReference w:type="default" r:id="rId8"/>  <w:footerReference w:type="default" r:id="rId9"/>
//     <w:pgMar … w:header="720" w:footer="720"/>           (twips from the page's top and bottom edges)
//   </w:sectPr>
//   header1.xml: <w:hdr><w:p><w:pPr><w:pStyle w:val="Header"/></w:pPr><w:r><w:drawing><wp:inline>
//                  <wp:extent cx="914400" cy="457200"/>…</wp:inline></w:drawing></w:r></w:p></w:hdr>
#include "docx_parts.h"
#include "office/model/text.h"
#include "office/package/file_error.h"
#include "package/office_log.h"

namespace winsim::office::docx::detail {

namespace {

// A header's paragraphs as the layout stacks them: a table's rows by their
// first cells (as tall as the tallest row would be is more than a header
// usually holds; its first cells are enough).
void Stack(std::vector<model::Block>& blocks, std::vector<model::Paragraph>& paragraphs) {
  for (model::Block& block : blocks) {
    if (auto* p = std::get_if<model::Paragraph>(&block)) {
      paragraphs.push_back(std::move(*p));
      continue;
    }
    for (model::TableRow& row : std::get<model::Table>(block).rows)
      if (!row.cells.empty()) Stack(row.cells.front().blocks, paragraphs);
  }
}

// The story of a header or footer part, added to the document once; -1
// when the reference leads nowhere readable.
int ReadStory(const ReadContext& ctx, std::string_view relId, bool shown) {
  const package::Relationship* rel = package::FindById(ctx.rels, relId);
  if (rel == nullptr || rel->external || !ctx.source.package.Has(rel->part)) {
    Log().warn("a header or footer reference ({}) leads to no part: it is not laid out", relId);
    return -1;
  }
  pugi::xml_document xml;
  try {
    package::LoadXml(ctx.source.package, rel->part, xml);
  } catch (const package::BudgetExceeded&) {
    throw;
  } catch (const FileError& e) {
    Log().warn("{}: {}; the body is laid out as if it were empty", rel->part, e.what());
    return -1;
  }
  const pugi::xml_node root = xml.document_element();
  const package::QNames q(root);
  model::WordDocument read;
  std::vector<model::Block> blocks =
      ReadOtherStory(ctx, q, package::ReadRelationships(ctx.source.package, rel->part), root, read);
  if (!shown) return -1;  // read for the text it must not hide
  model::HeaderFooter story;
  Stack(blocks, story.paragraphs);
  story.inlineShapes = std::move(read.inlineShapes);
  ctx.doc.headerFooters.push_back(std::move(story));
  return static_cast<int>(ctx.doc.headerFooters.size() - 1);
}

}  // namespace

void ReadHeadersAndFooters(const ReadContext& ctx, pugi::xml_node sectPr, model::PageSetup& page) {
  if (pugi::xml_node pgMar = sectPr.child(ctx.W("pgMar").c_str())) {
    if (pugi::xml_attribute a = pgMar.attribute(ctx.W("header").c_str())) page.headerPt = a.as_double() / kTwipsPerPoint;
    if (pugi::xml_attribute a = pgMar.attribute(ctx.W("footer").c_str())) page.footerPt = a.as_double() / kTwipsPerPoint;
  }
  // Sections are read in order: the last one read is this one's predecessor.
  if (!ctx.doc.sections.empty()) {
    page.header = ctx.doc.sections.back().header;
    page.footer = ctx.doc.sections.back().footer;
  }
  const std::string& relId = ctx.source.q(ns::kR, "id");
  for (pugi::xml_node child : sectPr.children()) {
    const bool header = child.name() == ctx.W("headerReference");
    if (!header && child.name() != ctx.W("footerReference")) continue;
    const std::string_view type = child.attribute(ctx.W("type").c_str()).value();
    // First-page and even-page ones are not laid out; their text is read all the same.
    const bool shown = type.empty() || type == "default";
    const int story = ReadStory(ctx, child.attribute(relId.c_str()).value(), shown);
    if (shown) (header ? page.header : page.footer) = story;
  }
}

}  // namespace winsim::office::docx::detail
