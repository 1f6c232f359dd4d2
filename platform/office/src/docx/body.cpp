// The main story's containers.
//
//   <w:body>
//     <w:p>…</w:p>
//     <w:tbl><w:tblGrid><w:gridCol w:w="4788"/>…</w:tblGrid>
//       <w:tr><w:tc><w:p>…</w:p></w:tc>…</w:tr></w:tbl>
//     <w:sectPr>…</w:sectPr>            (the last section's page setup)
//   </w:body>
//
// Content controls (w:sdt/w:sdtContent) and custom XML around paragraphs or
// tables are looked through. Tables nested in cells are kept in the file but
// not modelled (logged). The body is only read here: paragraphs and tables
// are written back by their own writers in place.
#include <algorithm>

#include "docx_parts.h"
#include "package/office_log.h"

namespace winsim::office::docx::detail {

namespace {

void ReadBlocks(ReadContext& ctx, pugi::xml_node container);

// What a paragraph costs the model before its runs: the paragraph and the
// entry binding it to its node.
void ChargeParagraph(ReadContext& ctx) {
  ctx.source.package.Charge(sizeof(model::Block) + package::ReadBudget::kMapEntryBytes);
}

model::Table ReadTable(ReadContext& ctx, pugi::xml_node tbl) {
  model::Table table;
  table.id = ctx.doc.NewId();
  ctx.source.nodes[table.id] = tbl;
  const TableFormatting formatting(ctx, tbl, table);
  for (pugi::xml_node col : tbl.child(ctx.W("tblGrid").c_str()).children(ctx.W("gridCol").c_str()))
    table.columnWidthsPt.push_back(col.attribute(ctx.W("w").c_str()).as_double() / kTwipsPerPoint);
  for (pugi::xml_node tr : tbl.children(ctx.W("tr").c_str())) {
    ctx.source.package.Charge(sizeof(model::TableRow));
    model::TableRow row;
    FormatRow(ctx, tr, row);
    for (pugi::xml_node tc : tr.children(ctx.W("tc").c_str())) {
      ctx.source.package.Charge(sizeof(model::TableCell));
      model::TableCell cell;
      FormatCell(ctx, tc, cell);
      std::vector<pugi::xml_node> paragraphs;
      for (pugi::xml_node child : tc.children()) {
        if (child.name() == ctx.W("p")) paragraphs.push_back(child);
        if (child.name() == ctx.W("tbl")) Log().warn("a table nested in a table cell is kept but not modelled");
      }
      for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        ChargeParagraph(ctx);
        cell.paragraphs.push_back(ReadParagraph(ctx, paragraphs[i]));
        ctx.position += i + 1 == paragraphs.size() ? 2 : 1;  // "\r" or the cell's "\r\a"
      }
      row.cells.push_back(std::move(cell));
    }
    ctx.position += 2;  // the end-of-row mark
    table.rows.push_back(std::move(row));
  }
  return table;
}

void ReadBlocks(ReadContext& ctx, pugi::xml_node container) {
  for (pugi::xml_node child : container.children()) {
    const char* name = child.name();
    if (name == ctx.W("p")) {
      ChargeParagraph(ctx);
      ctx.doc.body.emplace_back(ReadParagraph(ctx, child));
      ctx.position += 1;
    } else if (name == ctx.W("tbl")) {
      ctx.source.package.Charge(sizeof(model::Block) + package::ReadBudget::kMapEntryBytes);
      ctx.doc.body.emplace_back(ReadTable(ctx, child));
    } else if (name == ctx.W("sdt")) {
      ReadBlocks(ctx, child.child(ctx.W("sdtContent").c_str()));
    } else if (name == ctx.W("customXml")) {
      ReadBlocks(ctx, child);
    } else if (name == ctx.W("sectPr")) {
      ctx.doc.sections.push_back(ReadSection(ctx, child));
    } else {
      ReadBookmark(ctx, child);
    }
  }
}

}  // namespace

const std::string& ReadContext::W(std::string_view local) const { return source.q(ns::kW, local); }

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
  ReadBlocks(ctx, body);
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
