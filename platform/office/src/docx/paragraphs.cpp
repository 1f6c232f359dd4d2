// Paragraphs.
//
//   <w:p>
//     <w:pPr>
//       <w:pageBreakBefore/>
//       <w:spacing w:before="240" w:after="120" w:line="300" w:lineRule="exact"/>
//       <w:framePr w:w="2880" w:hAnchor="page" …/>
//       <w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>
//       <w:sectPr>…</w:sectPr>            (this paragraph ends a section)
//     </w:pPr>
//     <w:r>…</w:r> <w:hyperlink>…</w:hyperlink> <w:ins>…</w:ins> <w:del>…</w:del>
//     <w:fldSimple w:instr="PAGE">…</w:fldSimple> <w:bookmarkStart/> <w:bookmarkEnd/>
//   </w:p>
//
// The writer only edits the runs the model changed; the paragraph's own
// properties are never edited by the hosts, so they stay as read.
#include <algorithm>

#include "docx_parts.h"
#include "office/package/file_error.h"
#include "office/package/work_meter.h"

namespace winsim::office::docx::detail {

namespace {

void NoteField(ReadContext& ctx, std::string_view instruction) {
  ++ctx.doc.counts.fields;
  const auto first = instruction.find_first_not_of(' ');
  if (first == std::string_view::npos || instruction.substr(first, 3) != "TOC") return;
  const bool figures = instruction.find("\\c") != std::string_view::npos ||
                       instruction.find("\\a") != std::string_view::npos;
  ++(figures ? ctx.doc.counts.tablesOfFigures : ctx.doc.counts.tablesOfContents);
}

}  // namespace

void ReadInline(ReadContext& ctx, pugi::xml_node container, model::Paragraph& paragraph) {
  for (pugi::xml_node child : container.children()) {
    switch (ctx.rules->RoleOf(child)) {
      case ElementRole::Run: ReadRun(ctx, child, paragraph); break;
      case ElementRole::Hyperlink:
        ++ctx.doc.counts.hyperlinks;
        ReadInline(ctx, child, paragraph);
        break;
      case ElementRole::SimpleField:
        NoteField(ctx, child.attribute(ctx.W("instr").c_str()).value());
        ReadInline(ctx, child, paragraph);
        break;
      case ElementRole::ContentControl: ReadInlineContentControl(ctx, child, paragraph); break;
      case ElementRole::Bookmark: ReadBookmark(ctx, child); break;
      case ElementRole::Container:
      case ElementRole::Revision:
      case ElementRole::Alternative:
      case ElementRole::Math: ReadInlineContainer(ctx, child, paragraph); break;
      default: RefuseUnreadText(child);
    }
  }
}

namespace {

// The frame's attributes in a fixed order: consecutive paragraphs with the
// same string share one frame.
std::string FrameKey(pugi::xml_node framePr) {
  std::vector<std::string> parts;
  for (pugi::xml_attribute a : framePr.attributes()) parts.push_back(std::string(a.name()) + "=" + a.value());
  std::sort(parts.begin(), parts.end());
  std::string key;
  for (const std::string& p : parts) key += p + ";";
  return key.empty() ? "frame" : key;
}

}  // namespace

// Complex fields (w:fldChar begin/separate/end with w:instrText between)
// are followed in runs.cpp; they call this at the end of an instruction.
void NoteFieldInstruction(ReadContext& ctx, std::string_view instruction) { NoteField(ctx, instruction); }

model::Paragraph ReadParagraph(ReadContext& ctx, pugi::xml_node p) {
  model::Paragraph paragraph;
  paragraph.id = ctx.doc.NewId();
  if (ctx.bound) ctx.source.nodes[paragraph.id] = p;
  const ParagraphFormatting formatting(ctx, p.child(ctx.W("pPr").c_str()), paragraph);
  if (pugi::xml_node pPr = p.child(ctx.W("pPr").c_str())) {
    if (pugi::xml_node frame = pPr.child(ctx.W("framePr").c_str())) paragraph.frame = FrameKey(frame);
    paragraph.listItem = static_cast<bool>(pPr.child(ctx.W("numPr").c_str()));
    if (pugi::xml_node sectPr = pPr.child(ctx.W("sectPr").c_str())) {
      paragraph.endsSection = true;
      NoteFormattingRevisions(ctx, sectPr);
      ctx.doc.sections.push_back(ReadSection(ctx, sectPr));
    }
  }
  // Runs are counted first: a paragraph may hold a million of them.
  const std::string& runName = ctx.W("r");  // NOLINT: counted by name, the common case
  paragraph.runs.reserve(static_cast<std::size_t>(std::count_if(
      p.begin(), p.end(), [&runName](pugi::xml_node child) { return child.name() == runName; })));
  ReadInline(ctx, p, paragraph);
  // Only paragraphs with runs get an entry: a document of millions of empty
  // paragraphs must not cost a map node and a vector each.
  if (ctx.bound && !paragraph.runs.empty()) {
    auto& runIds = ctx.source.runsOfParagraph[paragraph.id];
    runIds.reserve(paragraph.runs.size());
    for (const model::Run& run : paragraph.runs) runIds.push_back(run.id);
  }
  return paragraph;
}

bool WriteParagraph(DocxSource& source, model::Paragraph& paragraph) {
  auto node = source.nodes.find(paragraph.id);
  // The model adds no paragraph of its own; one without a place in the file
  // would be dropped from it, so the save fails rather than lose it.
  if (node == source.nodes.end())
    throw FileError("paragraph " + std::to_string(paragraph.id) + " has no place in the file to be written to");
  bool changed = false;
  // Runs the model dropped (accepted deletions) leave the file. Looked up
  // in the sorted ids kept, so a paragraph of a million runs is not
  // compared run by run with each of its runs.
  if (auto asRead = source.runsOfParagraph.find(paragraph.id); asRead != source.runsOfParagraph.end()) {
    std::vector<model::ElementId> kept;
    kept.reserve(paragraph.runs.size());
    for (const model::Run& run : paragraph.runs) kept.push_back(run.id);
    // Comparisons are counted: a save that went back to comparing each run
    // with each shows in the count long before it shows in the time.
    const auto less = [](model::ElementId a, model::ElementId b) {
      package::CountWork(package::Work::Steps);
      return a < b;
    };
    std::sort(kept.begin(), kept.end(), less);
    for (model::ElementId id : asRead->second) {
      if (std::binary_search(kept.begin(), kept.end(), id, less)) continue;
      pugi::xml_node r = source.nodes[id];
      pugi::xml_node parent = r.parent();
      parent.remove_child(r);
      // An emptied w:del (w:moveFrom) goes with its last run.
      if ((parent.name() == source.q(ns::kW, "del") || parent.name() == source.q(ns::kW, "moveFrom")) &&
          !parent.child(source.q(ns::kW, "r").c_str()))
        parent.parent().remove_child(parent);
      source.nodes.erase(id);
      source.runsAsRead.erase(id);
      changed = true;
    }
  }
  for (const model::Run& run : paragraph.runs) changed = WriteRun(source, run, node->second) || changed;
  // Only paragraphs with runs keep an entry, as when read.
  if (paragraph.runs.empty()) {
    source.runsOfParagraph.erase(paragraph.id);
  } else {
    auto& ids = source.runsOfParagraph[paragraph.id];
    ids.clear();
    for (const model::Run& run : paragraph.runs) ids.push_back(run.id);
  }
  return changed;
}

}  // namespace winsim::office::docx::detail
