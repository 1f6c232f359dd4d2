// Runs.
//
//   <w:r>
//     <w:rPr><w:rFonts w:ascii="Arial" w:eastAsia="宋体"/><w:sz w:val="21"/></w:rPr>   (size in half points)
//     <w:t xml:space="preserve">text</w:t>  <w:tab/>  <w:br/>  <w:br w:type="page"/>  <w:cr/>
//     <w:drawing>…</w:drawing>  <w:footnoteReference w:id="1"/>  <w:commentReference w:id="0"/>
//     <w:fldChar w:fldCharType="begin|separate|end"/>  <w:instrText> TOC \o "1-3" </w:instrText>
//     <w:delText>deleted text</w:delText>
//   </w:r>
//
// Fields show their results: text between begin and separate is the
// instruction and is not part of the story.
#include <algorithm>

#include "docx_parts.h"
#include "office/model/text.h"
#include "office/package/file_error.h"
#include "package/office_log.h"

namespace winsim::office::docx::detail {

namespace {

namespace chars = model::chars;

void ReadFieldChar(ReadContext& ctx, pugi::xml_node fldChar) {
  const std::string_view type = fldChar.attribute(ctx.W("fldCharType").c_str()).value();
  if (type == "begin") {
    ctx.fields.push_back({});
  } else if (!ctx.fields.empty() && type == "separate") {
    ctx.fields.back().inResult = true;
    NoteFieldInstruction(ctx, ctx.fields.back().instruction);
  } else if (!ctx.fields.empty() && type == "end") {
    if (!ctx.fields.back().inResult) NoteFieldInstruction(ctx, ctx.fields.back().instruction);
    ctx.fields.pop_back();
  }
}

// A child that is the run's text itself: what AppendText writes back.
bool IsTextChild(pugi::xml_node child) {
  const ElementRule& rule = RuleOf(child);
  switch (rule.role) {
    case ElementRole::Text: return rule.local == "t" && rule.uri == ns::kW;
    case ElementRole::Break: return true;
    case ElementRole::Character: return rule.local == "tab" || rule.local == "cr";
    default: return false;
  }
}

bool IsRunProperties(pugi::xml_node child) { return package::LocalName(child.name()) == "rPr"; }

// Whether the run holds something its text alone cannot say back.
bool HoldsMoreThanText(pugi::xml_node r) {
  return std::any_of(r.children().begin(), r.children().end(),
                     [](pugi::xml_node child) { return !IsRunProperties(child) && !IsTextChild(child); });
}

// Whether what the run holds beside its text has no character in the run's
// text: floating drawings (a text box comes as mc:AlternateContent), Word's
// own page-break hints. Its text can then be written back around them.
bool HoldsOnlyTextAndFloatingShapes(const DocxSource& source, pugi::xml_node r) {
  return std::all_of(r.children().begin(), r.children().end(), [&](pugi::xml_node child) {
    const ElementRule& rule = RuleOf(child);
    return IsRunProperties(child) || IsTextChild(child) || rule.local == "lastRenderedPageBreak" ||
           rule.role == ElementRole::Alternative ||
           (rule.role == ElementRole::Drawing && child.child(source.q(ns::kWp, "anchor").c_str()));
  });
}

void AppendText(DocxSource& source, pugi::xml_node r, const std::u16string& text) {
  const auto& q = source.q;
  std::u16string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    pugi::xml_node t = r.append_child(q(ns::kW, "t").c_str());
    t.append_attribute("xml:space") = "preserve";
    t.text().set(Utf8(pending).c_str());
    pending.clear();
  };
  for (char16_t c : text) {
    if (c == chars::kTab) {
      flush();
      r.append_child(q(ns::kW, "tab").c_str());
    } else if (c == chars::kLineBreak) {
      flush();
      r.append_child(q(ns::kW, "br").c_str());
    } else if (c == chars::kPageBreak) {
      flush();
      r.append_child(q(ns::kW, "br").c_str()).append_attribute(q(ns::kW, "type").c_str()) = "page";
    } else {
      pending.push_back(c);
    }
  }
  flush();
}

char16_t SymbolCharacter(const ReadContext& ctx, pugi::xml_node sym) {
  const unsigned long code = std::strtoul(sym.attribute(ctx.W("char").c_str()).value(), nullptr, 16);
  if (code == 0 || code > 0xFFFF) throw FileError("a symbol (w:sym) names no character it can give");
  return static_cast<char16_t>(code);
}

}  // namespace

void ReadRun(ReadContext& ctx, pugi::xml_node r, model::Paragraph& paragraph) {
  if (pugi::xml_node ruby = r.child(ctx.W("ruby").c_str())) return ReadRuby(ctx, r, ruby, paragraph);
  model::Run run;
  run.id = ctx.doc.NewId();
  run.revision = ctx.revision;
  if (pugi::xml_node rPr = r.child(ctx.W("rPr").c_str())) {
    if (pugi::xml_node fonts = rPr.child(ctx.W("rFonts").c_str())) {
      run.font = fonts.attribute(ctx.W("eastAsia").c_str()).value();
      if (run.font.empty()) run.font = fonts.attribute(ctx.W("ascii").c_str()).value();
    }
  }
  FormatRun(ctx, r.child(ctx.W("rPr").c_str()), run);
  for (pugi::xml_node child : r.children()) {
    const ElementRule& rule = ctx.rules->Of(child);
    const bool shown = !ctx.InFieldInstruction();
    switch (rule.role) {
      case ElementRole::Text:
        if (shown) run.text += Utf16(child.text().get());
        break;
      case ElementRole::Character:
        if (shown) run.text.push_back(rule.character);
        break;
      case ElementRole::Symbol:
        // The character its font gives at the code w:char names (Word's
        // symbol fonts use the private-use area, U+F020 on).
        if (shown) run.text.push_back(SymbolCharacter(ctx, child));
        break;
      case ElementRole::Break: {
        const std::string_view type = child.attribute(ctx.W("type").c_str()).value();
        if (type == "page") {
          run.text.push_back(chars::kPageBreak);
        } else {
          if (type == "column") Log().info("a column break is read as a line break (layout is one column)");
          run.text.push_back(chars::kLineBreak);
        }
        break;
      }
      case ElementRole::Drawing: ReadDrawing(ctx, child, run, paragraph); break;
      case ElementRole::Vml: ReadVml(ctx, child, run, paragraph); break;
      case ElementRole::Alternative:
        // Word writes text boxes twice: DrawingML in mc:Choice, VML in mc:Fallback.
        for (pugi::xml_node content : ChosenAlternative(child).children()) {
          const ElementRole role = ctx.rules->RoleOf(content);
          if (role == ElementRole::Drawing) {
            ReadDrawing(ctx, content, run, paragraph);
          } else if (role == ElementRole::Vml) {
            ReadVml(ctx, content, run, paragraph);
          } else {
            RefuseUnreadText(content);
          }
        }
        break;
      case ElementRole::FieldChar: ReadFieldChar(ctx, child); break;
      case ElementRole::FieldCode:
        if (!ctx.fields.empty()) ctx.fields.back().instruction += child.text().get();
        break;
      default: RefuseUnreadText(child);
    }
  }
  if (run.hidden) {
    // Left out of the story as Word gives it with hidden text not shown;
    // the file keeps it as it is.
    run.text.clear();
    run.inlineShapes.clear();
  }
  if (run.revision != model::Revision::Deleted) ctx.position += run.text.size();
  // The run, its copy as read, their text, and its entries in the maps.
  ctx.source.package.Charge(sizeof(model::Run) + sizeof(RunAsRead) + 2 * run.text.size() * sizeof(char16_t) +
                            2 * package::ReadBudget::kMapEntryBytes + sizeof(model::ElementId));
  if (ctx.bound) {
    ctx.source.nodes[run.id] = r;
    ctx.source.runsAsRead[run.id] = run;
  }
  paragraph.runs.push_back(std::move(run));
}

bool WriteRun(DocxSource& source, const model::Run& run, pugi::xml_node paragraphNode) {
  const auto& q = source.q;
  auto bound = source.nodes.find(run.id);
  if (bound == source.nodes.end()) {
    // A run added since opening goes after the paragraph's last run.
    pugi::xml_node r = paragraphNode.append_child(q(ns::kW, "r").c_str());
    if (!run.font.empty() || run.sizePt > 0) {
      pugi::xml_node rPr = r.append_child(q(ns::kW, "rPr").c_str());
      if (!run.font.empty()) {
        pugi::xml_node fonts = rPr.append_child(q(ns::kW, "rFonts").c_str());
        fonts.append_attribute(q(ns::kW, "ascii").c_str()) = run.font.c_str();
        fonts.append_attribute(q(ns::kW, "eastAsia").c_str()) = run.font.c_str();
      }
      if (run.sizePt > 0)
        rPr.append_child(q(ns::kW, "sz").c_str()).append_attribute(q(ns::kW, "val").c_str()) =
            static_cast<int>(run.sizePt * 2 + 0.5);
    }
    AppendText(source, r, run.text);
    source.nodes[run.id] = r;
    source.runsAsRead[run.id] = run;
    return true;
  }
  pugi::xml_node r = bound->second;
  RunAsRead& asRead = source.runsAsRead[run.id];
  bool changed = false;
  if (asRead.revision == model::Revision::Inserted && run.revision == model::Revision::None) {
    // An accepted insertion: the run leaves its w:ins (w:moveTo), which goes once empty.
    pugi::xml_node ins = r.parent();
    if (ins.name() == q(ns::kW, "ins") || ins.name() == q(ns::kW, "moveTo")) {
      ins.parent().insert_move_before(r, ins);
      if (!ins.child(q(ns::kW, "r").c_str())) ins.parent().remove_child(ins);
    }
    changed = true;
  }
  if (asRead.text != run.text) {
    if (run.hidden)
      throw FileError("run " + std::to_string(run.id) + " is hidden text: its edited text cannot be written");
    // Text typed beside a floating drawing lands in the drawing's run: the
    // drawing stays at the run's start and the text follows it. Anything
    // else with a character of its own in the text (a picture in line, a
    // field, a reference) cannot be told apart from the edit, and a saved
    // file that silently lacks the edit would be worse than no file.
    if (!HoldsOnlyTextAndFloatingShapes(source, r))
      throw FileError("run " + std::to_string(run.id) +
                      " holds a picture in line, a field or a reference: its edited text cannot be written");
    if (OutsideAlternatives(source, r) != r)
      throw FileError("run " + std::to_string(run.id) +
                      " is one alternative of several (alternate content, an equation or a phonetic guide): its "
                      "edited text cannot be written to them all");
    for (pugi::xml_node child = r.first_child(); child;) {
      pugi::xml_node next = child.next_sibling();
      if (IsTextChild(child)) r.remove_child(child);
      child = next;
    }
    AppendText(source, r, run.text);
    changed = true;
  }
  asRead = run;
  return changed;
}

// Only a run of text, tabs and breaks is split: its children say its text
// character by character.
pugi::xml_node SplitRun(DocxSource& source, model::WordDocument& doc, model::Paragraph& paragraph,
                        std::size_t runIndex, std::size_t at) {
  const model::ElementId id = paragraph.runs[runIndex].id;
  pugi::xml_node r = source.nodes.at(id);
  if (HoldsMoreThanText(r) || at == 0 || at >= paragraph.runs[runIndex].text.size()) return {};
  // The child where the second half starts, splitting a w:t in two if need be.
  std::size_t seen = 0;
  pugi::xml_node boundary;
  for (pugi::xml_node child = r.first_child(); child && !boundary; child = child.next_sibling()) {
    if (child.type() != pugi::node_element || child.name() == source.q(ns::kW, "rPr")) continue;
    const bool text = child.name() == source.q(ns::kW, "t");
    const std::u16string chars = text ? Utf16(child.text().get()) : std::u16string(1, u' ');
    if (at == seen) {
      boundary = child;
    } else if (at < seen + chars.size()) {
      pugi::xml_node second = r.insert_copy_after(child, child);
      child.text().set(Utf8(chars.substr(0, at - seen)).c_str());
      second.text().set(Utf8(chars.substr(at - seen)).c_str());
      for (pugi::xml_node t : {child, second})
        if (!t.attribute("xml:space")) t.append_attribute("xml:space") = "preserve";
      boundary = second;
    }
    seen += chars.size();
  }
  if (!boundary) return {};
  std::size_t index = 0;  // the boundary's place among the run's children
  for (pugi::xml_node c = r.first_child(); c != boundary; c = c.next_sibling()) ++index;
  pugi::xml_node tail = r.parent().insert_copy_after(r, r);
  while (boundary) {
    pugi::xml_node next = boundary.next_sibling();
    r.remove_child(boundary);
    boundary = next;
  }
  std::size_t i = 0;
  for (pugi::xml_node child = tail.first_child(); child && i < index; ++i) {
    pugi::xml_node next = child.next_sibling();
    if (child.name() != source.q(ns::kW, "rPr")) tail.remove_child(child);
    child = next;
  }

  model::Run second = paragraph.runs[runIndex];
  second.id = doc.NewId();
  second.text.erase(0, at);
  paragraph.runs[runIndex].text.resize(at);
  source.runsAsRead[id] = paragraph.runs[runIndex];
  source.runsAsRead[second.id] = second;
  source.nodes[second.id] = tail;
  auto& ids = source.runsOfParagraph[paragraph.id];
  const auto first = std::find(ids.begin(), ids.end(), id);
  ids.insert(first == ids.end() ? first : first + 1, second.id);
  paragraph.runs.insert(paragraph.runs.begin() + static_cast<std::ptrdiff_t>(runIndex) + 1, std::move(second));
  return tail;
}

}  // namespace winsim::office::docx::detail
