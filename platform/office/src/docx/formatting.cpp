// Formatting as Word resolves it, lowest first: the document defaults, the
// table's style (for text in its cells), the paragraph's style and its
// basedOn chain, the run's character style, the direct properties.
//
//   <w:p><w:pPr><w:pStyle w:val="Heading1"/><w:spacing w:after="0"/></w:pPr>
//     <w:r><w:rPr><w:rStyle w:val="Strong"/><w:sz w:val="24"/></w:rPr>…</w:r></w:p>
//   <w:tbl><w:tblPr><w:tblStyle w:val="TableGrid"/><w:tblBorders>…</w:tblBorders></w:tblPr>
//     <w:tr><w:trPr><w:cantSplit/><w:trHeight w:val="567" w:hRule="exact"/></w:trPr>
//       <w:tc><w:tcPr><w:tcW w:w="4788" w:type="dxa"/><w:gridSpan w:val="2"/>
//         <w:tcBorders><w:bottom w:val="double" w:sz="2"/></w:tcBorders></w:tcPr>…</w:tc></w:tr></w:tbl>
#include "docx_parts.h"

namespace winsim::office::docx::detail {

namespace {

std::string StyleId(const ReadContext& ctx, pugi::xml_node properties, const char* element) {
  return properties.child(ctx.W(element).c_str()).attribute(ctx.W("val").c_str()).value();
}

}  // namespace

ParagraphFormatting::ParagraphFormatting(ReadContext& ctx, pugi::xml_node pPr, model::Paragraph& paragraph)
    : ctx_(ctx) {
  StyleProps props = ctx.styles->Defaults();
  if (ctx.table) {
    props.paragraph.Over(ctx.table->paragraph);
    props.run.Over(ctx.table->run);
  }
  NoteFormattingRevisions(ctx, pPr);
  NoteFormattingRevisions(ctx, pPr.child(ctx.W("numPr").c_str()));
  NoteFormattingRevisions(ctx, pPr.child(ctx.W("rPr").c_str()));  // the paragraph mark's
  paragraph.styleId = StyleId(ctx, pPr, "pStyle");
  props.Over(ctx.styles->Resolve(paragraph.styleId, 'p'));
  props.paragraph.Over(ReadParagraphProps(ctx.q, pPr));
  ApplyParagraphProps(props.paragraph, paragraph);
  ctx.runBase.push_back(props.run);
}

ParagraphFormatting::~ParagraphFormatting() { ctx_.runBase.pop_back(); }

void FormatRun(ReadContext& ctx, pugi::xml_node rPr, model::Run& run) {
  NoteFormattingRevisions(ctx, rPr);
  RunProps props = ctx.runBase.empty() ? ctx.styles->Defaults().run : ctx.runBase.back();
  if (const std::string style = StyleId(ctx, rPr, "rStyle"); !style.empty())
    props.Over(ctx.styles->Resolve(style, 'c').run);
  props.Over(ReadRunProps(ctx.q, rPr));
  ApplyRunProps(props, run);
}

TableFormatting::TableFormatting(ReadContext& ctx, pugi::xml_node tbl, model::Table& table)
    : ctx_(ctx), outer_(ctx.table) {
  const pugi::xml_node tblPr = tbl.child(ctx.W("tblPr").c_str());
  NoteFormattingRevisions(ctx, tblPr);
  NoteFormattingRevisions(ctx, tbl.child(ctx.W("tblGrid").c_str()));
  StyleProps props = ctx.styles->Resolve(StyleId(ctx, tblPr, "tblStyle"), 't');
  props.table.Over(ReadTableProps(ctx.q, tblPr));
  ApplyTableProps(props.table, table);
  ctx.table = std::move(props);
}

TableFormatting::~TableFormatting() { ctx_.table = std::move(outer_); }

void FormatRow(ReadContext& ctx, pugi::xml_node tr, model::TableRow& row) {
  const pugi::xml_node trPr = tr.child(ctx.W("trPr").c_str());
  NoteFormattingRevisions(ctx, trPr);
  if (const pugi::xml_node cantSplit = trPr.child(ctx.W("cantSplit").c_str())) {
    const std::string_view val = cantSplit.attribute(ctx.W("val").c_str()).value();
    row.cantSplit = val.empty() || (val != "0" && val != "false" && val != "off");
  }
  const pugi::xml_node height = trPr.child(ctx.W("trHeight").c_str());
  if (!height) return;
  row.heightPt = height.attribute(ctx.W("val").c_str()).as_double() / kTwipsPerPoint;
  row.exactHeight = std::string_view(height.attribute(ctx.W("hRule").c_str()).value()) == "exact";
}

void FormatCell(ReadContext& ctx, pugi::xml_node tc, model::TableCell& cell) {
  const pugi::xml_node tcPr = tc.child(ctx.W("tcPr").c_str());
  NoteFormattingRevisions(ctx, tcPr);
  if (!tcPr) return;
  if (pugi::xml_node width = tcPr.child(ctx.W("tcW").c_str())) {
    const std::string_view type = width.attribute(ctx.W("type").c_str()).value();
    if (type.empty() || type == "dxa") cell.widthPt = width.attribute(ctx.W("w").c_str()).as_double() / kTwipsPerPoint;
  }
  if (pugi::xml_node span = tcPr.child(ctx.W("gridSpan").c_str()))
    cell.span = std::max(1u, span.attribute(ctx.W("val").c_str()).as_uint());
  const TableProps borders = ReadCellBorders(ctx.q, tcPr);
  cell.borderTopPt = borders.top;
  cell.borderBottomPt = borders.bottom;
}

}  // namespace winsim::office::docx::detail
