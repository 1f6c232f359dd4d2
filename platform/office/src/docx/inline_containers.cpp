// The containers a paragraph holds its runs in beside w:hyperlink, w:ins,
// w:del, w:fldSimple, w:smartTag, w:customXml and w:sdt (paragraphs.cpp):
//
//   <mc:AlternateContent><mc:Choice Requires="w14">…</mc:Choice><mc:Fallback>…</mc:Fallback></mc:AlternateContent>
//   <w:dir w:val="rtl">…</w:dir>  <w:bdo w:val="rtl">…</w:bdo>
//   <w:moveFrom w:id="1" …>…</w:moveFrom>   (the moved text's old place: read as deleted)
//   <w:moveTo w:id="2" …>…</w:moveTo>       (its new place: read as inserted)
//   <m:oMathPara><m:oMath><m:f><m:num><m:r><m:t>a</m:t></m:r></m:num>…</m:f></m:oMath></m:oMathPara>
//   <w:r><w:ruby><w:rubyPr>…</w:rubyPr><w:rt><w:r>…</w:r></w:rt><w:rubyBase><w:r>…</w:r></w:rubyBase></w:ruby></w:r>
//
// An equation reads as its m:t text in document order. A phonetic guide
// reads as Word holds it, a field whose code gives the guide before the
// base: the guide's runs, then the base's.
//
// Runs that live in one alternative of several (an mc:Choice, an
// equation's structure, a phonetic guide's parts) cannot take edits made
// through the model: what is typed would reach one alternative only, so
// such edits fail the save, and new drawings go beside the container.
#include "docx_parts.h"
#include "office/package/file_error.h"

namespace winsim::office::docx::detail {

namespace {

// Reads the runs of a w:ins, w:del, w:moveTo or w:moveFrom as revision.
template <typename Read>
void UnderRevision(ReadContext& ctx, model::Revision revision, Read&& read) {
  ++ctx.doc.counts.revisions;
  const model::Revision outer = ctx.revision;
  ctx.revision = revision;
  read();
  ctx.revision = outer;
}

std::optional<model::Revision> RevisionOf(const ReadContext& ctx, pugi::xml_node node) {
  const char* name = node.name();
  if (name == ctx.W("ins") || name == ctx.W("moveTo")) return model::Revision::Inserted;
  if (name == ctx.W("del") || name == ctx.W("moveFrom")) return model::Revision::Deleted;
  return std::nullopt;
}

void ReadMathRun(ReadContext& ctx, pugi::xml_node mr, model::Paragraph& paragraph) {
  model::Run run;
  run.id = ctx.doc.NewId();
  run.revision = ctx.revision;
  FormatRun(ctx, mr.child(ctx.W("rPr").c_str()), run);
  for (pugi::xml_node child : mr.children()) {
    const std::string_view local = package::LocalName(child.name());
    if (ctx.rules->RoleOf(child) == ElementRole::Text) {
      run.text += Utf16(child.text().get());
    } else if (local != "rPr") {
      RefuseUnreadText(child);
    }
  }
  if (run.revision != model::Revision::Deleted) ctx.position += run.text.size();
  if (ctx.bound) {
    ctx.source.nodes[run.id] = mr;
    ctx.source.runsAsRead[run.id] = run;
  }
  paragraph.runs.push_back(std::move(run));
}

// An equation's runs in document order, through its structures (fractions,
// scripts, radicals, matrices…) and the revisions inside it.
void ReadMath(ReadContext& ctx, pugi::xml_node container, model::Paragraph& paragraph) {
  for (pugi::xml_node child : container.children()) {
    if (child.type() != pugi::node_element) continue;
    const std::string_view local = package::LocalName(child.name());
    switch (ctx.rules->RoleOf(child)) {
      case ElementRole::MathRun: ReadMathRun(ctx, child, paragraph); break;
      case ElementRole::Revision: UnderRevision(ctx, *RevisionOf(ctx, child), [&] { ReadMath(ctx, child, paragraph); }); break;
      case ElementRole::Run: ReadRun(ctx, child, paragraph); break;
      case ElementRole::Bookmark: ReadBookmark(ctx, child); break;
      case ElementRole::Math: ReadMath(ctx, child, paragraph); break;  // an m:oMath in an m:oMathPara
      default:
        // Structures (fractions, scripts, radicals, matrices…) hold runs;
        // their properties (m:fPr, m:naryPr…) hold none, and text under
        // one fails the open as any unread text does.
        if (package::Is(child, ns::kMath, local) && !(local.size() > 2 && local.substr(local.size() - 2) == "Pr")) {
          ReadMath(ctx, child, paragraph);
        } else {
          RefuseUnreadText(child);
        }
    }
  }
}

bool IsSingleAlternative(const DocxSource& source, pugi::xml_node node) {
  const std::string_view local = package::LocalName(node.name());
  if (local == "Choice" || local == "Fallback") return package::Is(node, ns::kMc, local);
  if (local == "oMath" || local == "oMathPara") return package::Is(node, ns::kMath, local);
  return node.name() == source.q(ns::kW, "ruby");
}

}  // namespace

bool ReadInlineContainer(ReadContext& ctx, pugi::xml_node node, model::Paragraph& paragraph) {
  switch (ctx.rules->RoleOf(node)) {
    case ElementRole::Container: ReadInline(ctx, node, paragraph); break;
    case ElementRole::Revision:
      UnderRevision(ctx, *RevisionOf(ctx, node), [&] { ReadInline(ctx, node, paragraph); });
      break;
    case ElementRole::Alternative: ReadInline(ctx, ChosenAlternative(node), paragraph); break;
    case ElementRole::Math: ReadMath(ctx, node, paragraph); break;
    default: return false;
  }
  return true;
}

void ReadRuby(ReadContext& ctx, pugi::xml_node r, pugi::xml_node ruby, model::Paragraph& paragraph) {
  for (pugi::xml_node child : r.children())
    if (child != ruby && child.name() != ctx.W("rPr")) RefuseUnreadText(child);
  ReadInline(ctx, ruby.child(ctx.W("rt").c_str()), paragraph);
  ReadInline(ctx, ruby.child(ctx.W("rubyBase").c_str()), paragraph);
}

pugi::xml_node OutsideAlternatives(const DocxSource& source, pugi::xml_node r) {
  pugi::xml_node outside = r;
  const std::string& paragraph = source.q(ns::kW, "p");
  for (pugi::xml_node n = r.parent(); n && n.name() != paragraph; n = n.parent()) {
    if (!IsSingleAlternative(source, n)) continue;
    // The container itself: an mc:AlternateContent, an equation, the run holding a guide.
    const std::string_view local = package::LocalName(n.name());
    outside = local == "Choice" || local == "Fallback" || local == "ruby" ? n.parent() : n;
  }
  return outside;
}

}  // namespace winsim::office::docx::detail
