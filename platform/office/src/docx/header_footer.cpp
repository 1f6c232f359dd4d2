// Headers and footers, read only as far as they push the body: a header
// taller than the space above the body moves the body down, a footer moves
// its bottom up. Their text, sizes and inline pictures are kept; floating
// pictures in them do not push anything and are left out.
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

constexpr int kMaxDepth = 16;  // content controls around content control: Word nests a few

struct PartReader {
  const ReadContext& ctx;
  const package::QNames& q;
  model::HeaderFooter& story;
  model::ElementId nextId = 1;

  std::string W(std::string_view local) const { return q(ns::kW, local); }

  void Blocks(pugi::xml_node container, int depth) {
    if (depth > kMaxDepth) return;
    for (pugi::xml_node child : container.children()) {
      const char* name = child.name();
      if (name == W("p")) {
        Paragraph(child);
      } else if (name == W("tbl")) {
        // A table's cells stacked: as tall as the tallest row would be is
        // more than a header usually holds; its first cells are enough.
        const std::string rowName = W("tr");
        for (pugi::xml_node tr : child.children(rowName.c_str()))
          if (pugi::xml_node tc = tr.child(W("tc").c_str())) Blocks(tc, depth + 1);
      } else if (name == W("sdt")) {
        Blocks(child.child(W("sdtContent").c_str()), depth + 1);
      }
    }
  }

  void Paragraph(pugi::xml_node p) {
    ctx.source.package.Charge(sizeof(model::Paragraph));
    model::Paragraph paragraph;
    const pugi::xml_node pPr = p.child(W("pPr").c_str());
    StyleProps props = ctx.styles.Defaults();
    paragraph.styleId = pPr.child(W("pStyle").c_str()).attribute(W("val").c_str()).value();
    props.Over(ctx.styles.Resolve(paragraph.styleId, 'p'));
    props.paragraph.Over(ReadParagraphProps(q, pPr));
    ApplyParagraphProps(props.paragraph, paragraph);
    Runs(p, props.run, paragraph, 0);
    story.paragraphs.push_back(std::move(paragraph));
  }

  void Runs(pugi::xml_node container, const RunProps& base, model::Paragraph& paragraph, int depth) {
    if (depth > kMaxDepth) return;
    for (pugi::xml_node child : container.children()) {
      const std::string_view local = package::LocalName(child.name());
      if (child.name() == W("r")) {
        Run(child, base, paragraph);
      } else if (local == "hyperlink" || local == "ins" || local == "smartTag" || local == "customXml" ||
                 local == "fldSimple") {
        Runs(child, base, paragraph, depth + 1);
      } else if (local == "sdt") {
        Runs(child.child(W("sdtContent").c_str()), base, paragraph, depth + 1);
      }
    }
  }

  void Run(pugi::xml_node r, const RunProps& base, model::Paragraph& paragraph) {
    model::Run run;
    RunProps props = base;
    const pugi::xml_node rPr = r.child(W("rPr").c_str());
    if (const char* style = rPr.child(W("rStyle").c_str()).attribute(W("val").c_str()).value(); *style)
      props.Over(ctx.styles.Resolve(style, 'c').run);
    props.Over(ReadRunProps(q, rPr));
    ApplyRunProps(props, run);
    ctx.source.package.Charge(sizeof(model::Run));
    for (pugi::xml_node child : r.children()) {
      const std::string_view local = package::LocalName(child.name());
      if (local == "t") {
        run.text += Utf16(child.text().get());
      } else if (local == "tab") {
        run.text.push_back(model::chars::kTab);
      } else if (local == "br" || local == "cr") {
        run.text.push_back(model::chars::kLineBreak);
      } else if (local == "drawing") {
        Inline(child, run);
      } else if (local == "AlternateContent") {
        for (pugi::xml_node choice : child.children())
          if (package::LocalName(choice.name()) == "Choice") {
            Inline(choice.child(W("drawing").c_str()), run);
            break;
          }
      }
    }
    paragraph.runs.push_back(std::move(run));
  }

  void Inline(pugi::xml_node drawing, model::Run& run) {
    const pugi::xml_node in = package::Child(drawing, ns::kWp, "inline");
    if (!in) return;  // floating: pushes nothing
    const pugi::xml_node extent = package::Child(in, ns::kWp, "extent");
    model::InlineShape shape;
    shape.id = nextId++;
    shape.widthPt = extent.attribute("cx").as_double() / kEmuPerPoint;
    shape.heightPt = extent.attribute("cy").as_double() / kEmuPerPoint;
    run.text.push_back(model::chars::kInlinePicture);
    run.inlineShapes.push_back(shape.id);
    story.inlineShapes.push_back(std::move(shape));
  }
};

// The story of a header or footer part, added to the document once; -1
// when the reference leads nowhere readable.
int ReadStory(const ReadContext& ctx, std::string_view relId) {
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
  model::HeaderFooter story;
  PartReader{ctx, q, story}.Blocks(root, 0);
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
    if (!type.empty() && type != "default") continue;  // first-page and even-page ones are not modelled
    (header ? page.header : page.footer) = ReadStory(ctx, child.attribute(relId.c_str()).value());
  }
}

}  // namespace winsim::office::docx::detail
