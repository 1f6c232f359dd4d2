// The main story's containers.
//
//   <w:body>
//     <w:p>…</w:p>
//     <w:tbl><w:tblGrid><w:gridCol w:w="4788"/>…</w:tblGrid>
//       <w:tr><w:tc><w:p>…</w:p></w:tc>…</w:tr></w:tbl>
//     <w:sectPr>…</w:sectPr>            (the last section's page setup)
//   </w:body>
//
// Content controls (w:sdt/w:sdtContent), custom XML, alternate content
// (the branch Word reads) and moved text (w:moveTo as inserted, w:moveFrom
// as deleted) around paragraphs, tables, rows or cells are looked through.
// Tables nested in cells are read as the body's are: Word marks their cells
// and rows in the story's text as a top-level table's. The body is only
// read here: paragraphs and tables are written back by their own writers in
// place.
#include <algorithm>

#include "docx_parts.h"
#include "office/package/file_error.h"
#include "office/package/work_meter.h"

namespace winsim::office::docx::detail {

namespace {

// Word's tables nest a few levels in practice; a file nesting them deeper
// than this is refused rather than read, laid out and drawn by recursion.
constexpr int kMaxTableDepth = 63;

// Reads the content of a w:ins, w:del, w:moveTo or w:moveFrom around
// blocks, rows or cells: their runs carry the revision.
template <typename Read>
void UnderBlockRevision(ReadContext& ctx, pugi::xml_node node, Read&& read) {
  ++ctx.doc.counts.revisions;
  const model::Revision outer = ctx.revision;
  ctx.revision = node.name() == ctx.W("moveTo") || node.name() == ctx.W("ins") ? model::Revision::Inserted
                                                                                : model::Revision::Deleted;
  read();
  ctx.revision = outer;
}

// Calls read(element) for each element of the wanted role in container,
// looking through the wrappers Word allows around it; other elements must
// hold no text.
template <typename Read>
void ForEachWrapped(ReadContext& ctx, pugi::xml_node container, ElementRole wanted, Read&& read) {
  for (pugi::xml_node child : container.children()) {
    const ElementRule& rule = ctx.rules->Of(child);
    if (rule.role == wanted) {
      read(child);
      continue;
    }
    switch (rule.role) {
      case ElementRole::ContentControl:
        // A row or cell bound to custom XML repeats with its data: not modelled.
        if (child.child(ctx.W("sdtPr").c_str()).child(ctx.W("dataBinding").c_str()))
          throw FileError("a table's rows or cells are bound to custom XML (w:dataBinding): not modelled");
        ForEachWrapped(ctx, child.child(ctx.W("sdtContent").c_str()), wanted, read);
        break;
      case ElementRole::Container: ForEachWrapped(ctx, child, wanted, read); break;
      case ElementRole::Alternative: ForEachWrapped(ctx, ChosenAlternative(child), wanted, read); break;
      case ElementRole::Revision:
        UnderBlockRevision(ctx, child, [&] { ForEachWrapped(ctx, child, wanted, read); });
        break;
      case ElementRole::Bookmark: ReadBookmark(ctx, child); break;
      default: RefuseUnreadText(child);
    }
  }
}

// Word's cells end in a paragraph, whose mark is the cell's; a cell without
// one (a table last, or nothing) gets the one Word gives it on opening. The
// file is written with it only when something else changes.
void EndCellWithParagraph(ReadContext& ctx, pugi::xml_node tc, model::TableCell& cell) {
  if (!cell.blocks.empty() && std::holds_alternative<model::Paragraph>(cell.blocks.back())) return;
  cell.blocks.emplace_back(ReadParagraph(ctx, tc.append_child(ctx.W("p").c_str())));
  ctx.position += 1;
}

// What a paragraph costs the model before its runs: the paragraph and the
// entry binding it to its node.
void ChargeParagraph(ReadContext& ctx) {
  ctx.source.package.Charge(sizeof(model::Block) + package::ReadBudget::kMapEntryBytes);
  package::CountWork(package::Work::ParagraphsBuilt);
}

model::Table ReadTable(ReadContext& ctx, pugi::xml_node tbl) {
  if (ctx.tableDepth >= kMaxTableDepth)
    throw FileError("tables are nested more than " + std::to_string(kMaxTableDepth) + " deep");
  ++ctx.tableDepth;
  model::Table table;
  table.id = ctx.doc.NewId();
  if (ctx.bound) ctx.source.nodes[table.id] = tbl;
  const TableFormatting formatting(ctx, tbl, table);
  for (pugi::xml_node col : tbl.child(ctx.W("tblGrid").c_str()).children(ctx.W("gridCol").c_str()))
    table.columnWidthsPt.push_back(col.attribute(ctx.W("w").c_str()).as_double() / kTwipsPerPoint);
  ForEachWrapped(ctx, tbl, ElementRole::Row, [&](pugi::xml_node tr) {
    ctx.source.package.Charge(sizeof(model::TableRow));
    model::TableRow row;
    FormatRow(ctx, tr, row);
    ForEachWrapped(ctx, tr, ElementRole::Cell, [&](pugi::xml_node tc) {
      ctx.source.package.Charge(sizeof(model::TableCell));
      package::CountWork(package::Work::CellsBuilt);
      model::TableCell cell;
      FormatCell(ctx, tc, cell);
      ReadBlocks(ctx, tc, cell.blocks);
      EndCellWithParagraph(ctx, tc, cell);
      ctx.position += 1;  // the cell's "\a" after its last paragraph's "\r"
      row.cells.push_back(std::move(cell));
    });
    ctx.position += 2;  // the end-of-row mark
    table.rows.push_back(std::move(row));
  });
  --ctx.tableDepth;
  return table;
}

}  // namespace

void ReadBlocks(ReadContext& ctx, pugi::xml_node container, std::vector<model::Block>& blocks) {
  for (pugi::xml_node child : container.children()) {
    switch (ctx.rules->RoleOf(child)) {
      case ElementRole::Paragraph:
        ChargeParagraph(ctx);
        blocks.emplace_back(ReadParagraph(ctx, child));
        ctx.position += 1;
        break;
      case ElementRole::Table:
        ctx.source.package.Charge(sizeof(model::Block) + package::ReadBudget::kMapEntryBytes);
        blocks.emplace_back(ReadTable(ctx, child));
        break;
      case ElementRole::ContentControl: ReadBlockContentControl(ctx, child, blocks); break;
      case ElementRole::Container: ReadBlocks(ctx, child, blocks); break;
      case ElementRole::Alternative: ReadBlocks(ctx, ChosenAlternative(child), blocks); break;
      case ElementRole::Revision: UnderBlockRevision(ctx, child, [&] { ReadBlocks(ctx, child, blocks); }); break;
      case ElementRole::Math: {
        // An equation standing among paragraphs: Word shows it as a
        // paragraph of its own. It is read as one, its runs bound to the
        // equation's nodes; nothing is ever written into it.
        ChargeParagraph(ctx);
        model::Paragraph paragraph;
        paragraph.id = ctx.doc.NewId();
        if (ctx.bound) ctx.source.nodes[paragraph.id] = child;
        const ParagraphFormatting formatting(ctx, {}, paragraph);
        ReadInlineContainer(ctx, child, paragraph);
        if (ctx.bound && !paragraph.runs.empty())
          for (const model::Run& run : paragraph.runs) ctx.source.runsOfParagraph[paragraph.id].push_back(run.id);
        blocks.emplace_back(std::move(paragraph));
        ctx.position += 1;
        break;
      }
      case ElementRole::Section:
        NoteFormattingRevisions(ctx, child);
        ctx.doc.sections.push_back(ReadSection(ctx, child));
        break;
      case ElementRole::Bookmark: ReadBookmark(ctx, child); break;
      case ElementRole::Refused: RefuseUnreadText(child); break;
      default: RefuseUnreadText(child);
    }
  }
}

const std::string& ReadContext::W(std::string_view local) const { return q(ns::kW, local); }

// Bookmarks stand between paragraphs or inside them; their ends are story
// positions.
//   <w:bookmarkStart w:id="1" w:name="Mark"/> … <w:bookmarkEnd w:id="1"/>
bool ReadBookmark(ReadContext& ctx, pugi::xml_node node) {
  const char* name = node.name();
  if (name == ctx.W("bookmarkStart")) {
    ctx.openBookmarks[node.attribute(ctx.W("id").c_str()).value()] = {node.attribute(ctx.W("name").c_str()).value(),
                                                                       ctx.position};
    return true;
  }
  if (name != ctx.W("bookmarkEnd")) return false;
  auto open = ctx.openBookmarks.find(node.attribute(ctx.W("id").c_str()).value());
  if (open != ctx.openBookmarks.end()) {
    ctx.doc.bookmarks.push_back({open->second.first, open->second.second, ctx.position});
    ctx.openBookmarks.erase(open);
  }
  return true;
}

bool ReadContext::InFieldInstruction() const {
  for (const FieldFrame& f : fields)
    if (!f.inResult) return true;
  return false;
}

void ReadBody(ReadContext& ctx, pugi::xml_node body) {
  ctx.doc.sections.clear();
  // The body's blocks, counted first: grown by doubling, a long body's
  // vector held three times its size at its last move.
  const std::string paragraphName = ctx.W("p"), tableName = ctx.W("tbl");
  std::size_t blocks = 0;
  for (pugi::xml_node child : body.children()) blocks += child.name() == paragraphName || child.name() == tableName;
  ctx.doc.body.reserve(blocks);
  ctx.source.nodes.reserve(blocks);
  ReadBlocks(ctx, body, ctx.doc.body);
  // Word's documents always end in a paragraph. A body with none (Word's
  // own empty template holds only its w:sectPr) gets the one Word gives it,
  // so the document has a paragraph mark and new shapes an anchor; the file
  // is written with it only when something else changes.
  if (std::none_of(ctx.doc.body.begin(), ctx.doc.body.end(),
                   [](const model::Block& b) { return std::holds_alternative<model::Paragraph>(b); })) {
    pugi::xml_node sectPr = body.child(ctx.W("sectPr").c_str());
    pugi::xml_node p =
        sectPr ? body.insert_child_before(ctx.W("p").c_str(), sectPr) : body.append_child(ctx.W("p").c_str());
    ctx.doc.body.emplace_back(ReadParagraph(ctx, p));
    ctx.position += 1;
  }
  // A body without its own w:sectPr still has a section: Word's defaults.
  if (!body.child(ctx.W("sectPr").c_str())) ctx.doc.sections.emplace_back();
  for (auto& [id, open] : ctx.openBookmarks) ctx.doc.bookmarks.push_back({open.first, open.second, ctx.position});
}

}  // namespace winsim::office::docx::detail
