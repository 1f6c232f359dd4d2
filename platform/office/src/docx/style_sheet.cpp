// styles.xml, as far as the layout goes:
//
//   <w:styles>
//     <w:docDefaults>
//       <w:rPrDefault><w:rPr><w:sz w:val="22"/></w:rPr></w:rPrDefault>
//       <w:pPrDefault><w:pPr><w:spacing w:after="200" w:line="276" w:lineRule="auto"/></w:pPr></w:pPrDefault>
//     </w:docDefaults>
//     <w:style w:type="paragraph" w:default="1" w:styleId="Normal">…</w:style>
//     <w:style w:type="paragraph" w:styleId="Heading1">
//       <w:basedOn w:val="Normal"/>
//       <w:pPr><w:keepNext/><w:spacing w:before="480" w:after="0"/></w:pPr>
//       <w:rPr><w:b/><w:color w:val="365F91"/><w:sz w:val="28"/></w:rPr>
//     </w:style>
//     <w:style w:type="table" w:styleId="TableGrid">
//       <w:tblPr><w:tblBorders><w:top w:val="single" w:sz="4"/>…</w:tblBorders>
//         <w:tblCellMar><w:left w:w="108" w:type="dxa"/>…</w:tblCellMar></w:tblPr>
//     </w:style>
//   </w:styles>
#include "docx/style_sheet.h"

#include <cstdlib>

#include "office/package/namespaces.h"
#include "package/office_log.h"

namespace winsim::office::docx::detail {

namespace {

constexpr std::string_view kStylesRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
constexpr double kTwipsPerPoint = 20.0;
constexpr int kMaxChain = 32;  // basedOn loops in a damaged file end here

template <typename T>
void Take(std::optional<T>& mine, const std::optional<T>& later) {
  if (later) mine = later;
}

struct Names {
  const package::QNames& q;
  std::string operator()(std::string_view local) const { return q(ns::kW, local); }
  pugi::xml_node Child(pugi::xml_node node, std::string_view local) const { return node.child(q(ns::kW, local).c_str()); }
  pugi::xml_attribute Attr(pugi::xml_node node, std::string_view local) const {
    return node.attribute(q(ns::kW, local).c_str());
  }
};

std::optional<bool> OnOff(const Names& w, pugi::xml_node element) {
  if (!element) return std::nullopt;
  const std::string_view val = w.Attr(element, "val").value();
  return val.empty() || (val != "0" && val != "false" && val != "off");
}

std::optional<double> Twips(const Names& w, pugi::xml_node element, std::string_view local) {
  pugi::xml_attribute a = w.Attr(element, local);
  if (!a) return std::nullopt;
  return a.as_double() / kTwipsPerPoint;
}

// A border's width in points: w:sz is in eighths of a point, the width of
// each of its lines; a double line is two with a gap as wide between them, a
// triple three. "none" and "nil" draw nothing.
std::optional<double> Border(const Names& w, pugi::xml_node borders, std::string_view side, std::string_view alias) {
  pugi::xml_node b = w.Child(borders, side);
  if (!b && !alias.empty()) b = w.Child(borders, alias);
  if (!b) return std::nullopt;
  const std::string_view val = w.Attr(b, "val").value();
  if (val == "none" || val == "nil") return 0.0;
  pugi::xml_attribute sz = w.Attr(b, "sz");
  const double line = sz ? sz.as_double() / 8.0 : 0.5;
  return val == "double" ? 3 * line : val == "triple" ? 5 * line : line;
}

std::optional<double> Margin(const Names& w, pugi::xml_node margins, std::string_view side, std::string_view alias) {
  pugi::xml_node m = w.Child(margins, side);
  if (!m && !alias.empty()) m = w.Child(margins, alias);
  if (!m) return std::nullopt;
  const std::string_view type = w.Attr(m, "type").value();
  if (!type.empty() && type != "dxa") return std::nullopt;  // percentages and "nil" of a margin: Word's default
  return Twips(w, m, "w");
}

}  // namespace

void ParagraphProps::Over(const ParagraphProps& later) {
  Take(before, later.before);
  Take(after, later.after);
  if (later.line) {
    line = later.line;
    lineRule = later.lineRule;
  }
  Take(left, later.left);
  Take(right, later.right);
  Take(firstLine, later.firstLine);
  Take(keepNext, later.keepNext);
  Take(keepLines, later.keepLines);
  Take(pageBreakBefore, later.pageBreakBefore);
  Take(widowControl, later.widowControl);
  Take(contextualSpacing, later.contextualSpacing);
  Take(borderAbove, later.borderAbove);
  Take(borderBelow, later.borderBelow);
}

void RunProps::Over(const RunProps& later) {
  Take(sizePt, later.sizePt);
  Take(bold, later.bold);
  Take(color, later.color);
  Take(hidden, later.hidden);
}

void TableProps::Over(const TableProps& later) {
  for (auto [mine, theirs] : {std::pair{&cellTop, &later.cellTop}, std::pair{&cellLeft, &later.cellLeft},
                              std::pair{&cellBottom, &later.cellBottom}, std::pair{&cellRight, &later.cellRight},
                              std::pair{&indent, &later.indent}, std::pair{&top, &later.top},
                              std::pair{&left, &later.left}, std::pair{&bottom, &later.bottom},
                              std::pair{&right, &later.right}, std::pair{&insideH, &later.insideH},
                              std::pair{&insideV, &later.insideV}})
    Take(*mine, *theirs);
}

void StyleProps::Over(const StyleProps& later) {
  paragraph.Over(later.paragraph);
  run.Over(later.run);
  table.Over(later.table);
}

ParagraphProps ReadParagraphProps(const package::QNames& q, pugi::xml_node pPr) {
  const Names w{q};
  ParagraphProps p;
  if (!pPr) return p;
  if (pugi::xml_node spacing = w.Child(pPr, "spacing")) {
    // Automatic spacing (HTML-like, beforeAutospacing) is 14 pt in Word.
    const auto automatic = [&](std::string_view flag, std::string_view value) {
      return w.Attr(spacing, flag).as_bool() ? std::optional<double>(14.0) : Twips(w, spacing, value);
    };
    p.before = automatic("beforeAutospacing", "before");
    p.after = automatic("afterAutospacing", "after");
    if (pugi::xml_attribute line = w.Attr(spacing, "line")) {
      p.line = line.as_double();
      const char* rule = w.Attr(spacing, "lineRule").value();
      p.lineRule = *rule ? rule : "auto";
    }
  }
  if (pugi::xml_node ind = w.Child(pPr, "ind")) {
    p.left = Twips(w, ind, "left");
    if (!p.left) p.left = Twips(w, ind, "start");
    p.right = Twips(w, ind, "right");
    if (!p.right) p.right = Twips(w, ind, "end");
    if (auto hanging = Twips(w, ind, "hanging")) {
      p.firstLine = -*hanging;
    } else {
      p.firstLine = Twips(w, ind, "firstLine");
    }
  }
  p.keepNext = OnOff(w, w.Child(pPr, "keepNext"));
  p.keepLines = OnOff(w, w.Child(pPr, "keepLines"));
  p.pageBreakBefore = OnOff(w, w.Child(pPr, "pageBreakBefore"));
  p.widowControl = OnOff(w, w.Child(pPr, "widowControl"));
  p.contextualSpacing = OnOff(w, w.Child(pPr, "contextualSpacing"));
  if (pugi::xml_node borders = w.Child(pPr, "pBdr")) {
    // A border takes its line and its space (w:space, in points) from the page.
    const auto side = [&](std::string_view name) -> std::optional<double> {
      const std::optional<double> line = Border(w, borders, name, "");
      if (!line) return std::nullopt;
      return *line > 0 ? *line + w.Attr(w.Child(borders, name), "space").as_double() : 0;
    };
    p.borderAbove = side("top");
    p.borderBelow = side("bottom");
  }
  return p;
}

RunProps ReadRunProps(const package::QNames& q, pugi::xml_node rPr) {
  const Names w{q};
  RunProps r;
  if (!rPr) return r;
  if (pugi::xml_node sz = w.Child(rPr, "sz")) {
    const double half = w.Attr(sz, "val").as_double();
    if (half > 0) r.sizePt = half / 2;
  }
  r.bold = OnOff(w, w.Child(rPr, "b"));
  r.hidden = OnOff(w, w.Child(rPr, "vanish"));
  if (pugi::xml_node color = w.Child(rPr, "color")) {
    const std::string_view val = w.Attr(color, "val").value();
    if (val.size() == 6 && val != "auto") r.color = static_cast<std::uint32_t>(std::strtoul(val.data(), nullptr, 16));
    if (val == "auto") r.color = 0;
  }
  return r;
}

TableProps ReadTableProps(const package::QNames& q, pugi::xml_node tblPr) {
  const Names w{q};
  TableProps t;
  if (!tblPr) return t;
  if (pugi::xml_node margins = w.Child(tblPr, "tblCellMar")) {
    t.cellTop = Margin(w, margins, "top", "");
    t.cellLeft = Margin(w, margins, "left", "start");
    t.cellBottom = Margin(w, margins, "bottom", "");
    t.cellRight = Margin(w, margins, "right", "end");
  }
  if (pugi::xml_node ind = w.Child(tblPr, "tblInd")) {
    const std::string_view type = w.Attr(ind, "type").value();
    if (type.empty() || type == "dxa") t.indent = Twips(w, ind, "w");
  }
  if (pugi::xml_node borders = w.Child(tblPr, "tblBorders")) {
    t.top = Border(w, borders, "top", "");
    t.left = Border(w, borders, "left", "start");
    t.bottom = Border(w, borders, "bottom", "");
    t.right = Border(w, borders, "right", "end");
    t.insideH = Border(w, borders, "insideH", "");
    t.insideV = Border(w, borders, "insideV", "");
  }
  return t;
}

TableProps ReadCellBorders(const package::QNames& q, pugi::xml_node tcPr) {
  const Names w{q};
  TableProps t;
  if (pugi::xml_node borders = w.Child(tcPr, "tcBorders")) {
    t.top = Border(w, borders, "top", "");
    t.left = Border(w, borders, "left", "start");
    t.bottom = Border(w, borders, "bottom", "");
    t.right = Border(w, borders, "right", "end");
  }
  return t;
}

StyleSheet StyleSheet::Read(const package::Package& package, const std::vector<package::Relationship>& rels) {
  StyleSheet sheet;
  const package::Relationship* rel = package::FindByType(rels, kStylesRel);
  if (rel == nullptr || rel->external || !package.Has(rel->part)) return sheet;
  pugi::xml_document xml;
  package::LoadXml(package, rel->part, xml);
  const pugi::xml_node root = xml.document_element();
  const package::QNames q(root);
  const Names w{q};
  if (pugi::xml_node defaults = w.Child(root, "docDefaults")) {
    sheet.defaults_.paragraph = ReadParagraphProps(q, w.Child(w.Child(defaults, "pPrDefault"), "pPr"));
    sheet.defaults_.run = ReadRunProps(q, w.Child(w.Child(defaults, "rPrDefault"), "rPr"));
  }
  const std::string styleName = w("style");
  for (pugi::xml_node node : root.children(styleName.c_str())) {
    Style style;
    const std::string_view type = w.Attr(node, "type").value();
    style.kind = type == "table" ? 't' : type == "character" ? 'c' : type == "numbering" ? 'n' : 'p';
    style.basedOn = w.Attr(w.Child(node, "basedOn"), "val").value();
    style.props.paragraph = ReadParagraphProps(q, w.Child(node, "pPr"));
    style.props.run = ReadRunProps(q, w.Child(node, "rPr"));
    style.props.table = ReadTableProps(q, w.Child(node, "tblPr"));
    const std::string id = w.Attr(node, "styleId").value();
    if (w.Attr(node, "default").as_bool()) sheet.defaultOf_[style.kind] = id;
    sheet.styles_.emplace(id, std::move(style));
  }
  return sheet;
}

StyleProps StyleSheet::Resolve(const std::string& id, char kind) const {
  std::string at = id;
  auto found = styles_.find(at);
  if (found == styles_.end() || found->second.kind != kind) {
    const auto fallback = defaultOf_.find(kind);
    if (fallback == defaultOf_.end()) return {};
    at = fallback->second;
  }
  // The chain from the style up to its root, applied root first.
  std::vector<const Style*> chain;
  for (int depth = 0; depth < kMaxChain; ++depth) {
    const auto it = styles_.find(at);
    if (it == styles_.end()) break;
    chain.push_back(&it->second);
    if (it->second.basedOn.empty() || it->second.basedOn == at) break;
    at = it->second.basedOn;
  }
  StyleProps props;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) props.Over((*it)->props);
  return props;
}

void ApplyParagraphProps(const ParagraphProps& p, model::Paragraph& paragraph) {
  paragraph.spaceBeforePt = p.before.value_or(0);
  paragraph.spaceAfterPt = p.after.value_or(0);
  paragraph.exactLineHeightPt = 0;
  paragraph.atLeastLineHeightPt = 0;
  paragraph.lineSpacing = 1;
  if (p.line) {
    const std::string rule = p.lineRule.value_or("auto");
    if (rule == "exact") {
      paragraph.exactLineHeightPt = *p.line / kTwipsPerPoint;
    } else if (rule == "atLeast") {
      paragraph.atLeastLineHeightPt = *p.line / kTwipsPerPoint;
    } else if (*p.line > 0) {
      paragraph.lineSpacing = *p.line / 240.0;
    }
  }
  paragraph.leftIndentPt = p.left.value_or(0);
  paragraph.rightIndentPt = p.right.value_or(0);
  paragraph.firstLineIndentPt = p.firstLine.value_or(0);
  paragraph.keepNext = p.keepNext.value_or(false);
  paragraph.keepLines = p.keepLines.value_or(false);
  paragraph.pageBreakBefore = p.pageBreakBefore.value_or(false);
  paragraph.widowControl = p.widowControl.value_or(true);
  paragraph.contextualSpacing = p.contextualSpacing.value_or(false);
  paragraph.borderAbovePt = p.borderAbove.value_or(0);
  paragraph.borderBelowPt = p.borderBelow.value_or(0);
}

void ApplyRunProps(const RunProps& r, model::Run& run) {
  run.sizePt = r.sizePt.value_or(0);
  run.bold = r.bold.value_or(false);
  run.color = r.color.value_or(0);
  run.hidden = r.hidden.value_or(false);
}

void ApplyTableProps(const TableProps& t, model::Table& table) {
  // Word's own margins when neither the table nor its style gives any.
  table.cellLeftPt = t.cellLeft.value_or(5.4);
  table.cellRightPt = t.cellRight.value_or(5.4);
  table.cellTopPt = t.cellTop.value_or(0);
  table.cellBottomPt = t.cellBottom.value_or(0);
  table.indentPt = t.indent.value_or(0);
  table.borders = {t.top.value_or(0), t.left.value_or(0), t.bottom.value_or(0),
                   t.right.value_or(0), t.insideH.value_or(0), t.insideV.value_or(0)};
}

}  // namespace winsim::office::docx::detail
