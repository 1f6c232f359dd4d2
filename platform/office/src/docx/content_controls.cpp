// Content controls (w:sdt) around runs or blocks: their w:sdtContent is
// read in place. One bound to custom XML (w:dataBinding) shows what Word
// shows on opening: the value of its bound node, not the runs cached in
// the file; a binding that does not resolve fails the open.
//
//   <w:sdt><w:sdtPr><w:dataBinding w:prefixMappings="xmlns:ns0='urn:contract'"
//            w:xpath="/ns0:contract[1]/ns0:price[1]" w:storeItemID="{…}"/></w:sdtPr>
//     <w:sdtContent><w:r><w:t>cached value</w:t></w:r></w:sdtContent></w:sdt>
#include "docx_parts.h"
#include "office/package/file_error.h"

namespace winsim::office::docx::detail {

namespace {

// The bound value given to the content control's runs: all of it in the
// first, the others emptied. The file keeps its cached runs (Word rewrites
// them from the data on saving; this host writes only what is edited).
void ShowBoundValue(ReadContext& ctx, std::vector<model::Run*> runs, const std::u16string& value) {
  if (runs.empty()) throw FileError("a content control bound to custom XML holds no run to show its value in");
  for (model::Run* run : runs) {
    if (run->revision != model::Revision::Deleted) ctx.position -= run->text.size();
    run->text.clear();
    run->inlineShapes.clear();
  }
  runs.front()->text = value;
  if (runs.front()->revision != model::Revision::Deleted) ctx.position += value.size();
  if (ctx.bound)
    for (model::Run* run : runs) ctx.source.runsAsRead[run->id] = *run;
}

}  // namespace

void ReadInlineContentControl(ReadContext& ctx, pugi::xml_node sdt, model::Paragraph& paragraph) {
  const std::size_t first = paragraph.runs.size();
  ReadInline(ctx, sdt.child(ctx.W("sdtContent").c_str()), paragraph);
  if (const std::optional<std::u16string> value = BoundValue(ctx, sdt)) {
    std::vector<model::Run*> runs;
    for (std::size_t i = first; i < paragraph.runs.size(); ++i) runs.push_back(&paragraph.runs[i]);
    ShowBoundValue(ctx, runs, *value);
  }
}

void ReadBlockContentControl(ReadContext& ctx, pugi::xml_node sdt, std::vector<model::Block>& blocks) {
  const std::size_t first = blocks.size();
  ReadBlocks(ctx, sdt.child(ctx.W("sdtContent").c_str()), blocks);
  const std::optional<std::u16string> value = BoundValue(ctx, sdt);
  if (!value) return;
  // Word binds only controls of plain text: one paragraph.
  if (blocks.size() != first + 1 || !std::holds_alternative<model::Paragraph>(blocks.back()))
    throw FileError("a content control bound to custom XML holds more than one paragraph");
  std::vector<model::Run*> runs;
  for (model::Run& run : std::get<model::Paragraph>(blocks.back()).runs) runs.push_back(&run);
  ShowBoundValue(ctx, runs, *value);
}

}  // namespace winsim::office::docx::detail
