// What each element of a story is, one row each. The readers decide what a
// role means where they meet it (a run among blocks is not read as a run);
// an element whose role does not belong where it stands goes to the
// unread-text guard, which fails the open when text lies below it.
#include "story_elements.h"

#include <array>
#include <unordered_map>

#include "office/model/text.h"
#include "office/package/namespaces.h"

namespace winsim::office::docx::detail {

namespace {

using R = ElementRole;

constexpr std::string_view kW = ns::kW, kM = ns::kMath, kMc = ns::kMc;

// Word's text gives a non-breaking hyphen as character 30 and an optional
// hyphen as character 31; a positional tab is a tab.
constexpr char16_t kNonBreakingHyphen = u'\x001E';
constexpr char16_t kOptionalHyphen = u'\x001F';

constexpr std::array kRules = {
    ElementRule{kW, "p", R::Paragraph},
    ElementRule{kW, "tbl", R::Table},
    ElementRule{kW, "tr", R::Row},
    ElementRule{kW, "tc", R::Cell},
    ElementRule{kW, "sectPr", R::Section},
    ElementRule{kW, "r", R::Run},
    ElementRule{kW, "t", R::Text},
    ElementRule{kW, "delText", R::Text},
    ElementRule{kW, "instrText", R::FieldCode},
    ElementRule{kW, "delInstrText", R::FieldCode},
    ElementRule{kW, "tab", R::Character, model::chars::kTab},
    ElementRule{kW, "ptab", R::Character, model::chars::kTab},
    ElementRule{kW, "cr", R::Character, model::chars::kLineBreak},
    ElementRule{kW, "noBreakHyphen", R::Character, kNonBreakingHyphen},
    ElementRule{kW, "softHyphen", R::Character, kOptionalHyphen},
    ElementRule{kW, "footnoteReference", R::Character, model::chars::kNoteReference},
    ElementRule{kW, "endnoteReference", R::Character, model::chars::kNoteReference},
    ElementRule{kW, "commentReference", R::Character, model::chars::kCommentReference},
    ElementRule{kW, "br", R::Break},
    ElementRule{kW, "sym", R::Symbol},
    ElementRule{kW, "fldChar", R::FieldChar},
    ElementRule{kW, "fldSimple", R::SimpleField},
    ElementRule{kW, "hyperlink", R::Hyperlink},
    ElementRule{kW, "smartTag", R::Container},
    ElementRule{kW, "customXml", R::Container},
    ElementRule{kW, "dir", R::Container},
    ElementRule{kW, "bdo", R::Container},
    ElementRule{kW, "sdt", R::ContentControl},
    ElementRule{kW, "ins", R::Revision},
    ElementRule{kW, "del", R::Revision},
    ElementRule{kW, "moveTo", R::Revision},
    ElementRule{kW, "moveFrom", R::Revision},
    ElementRule{kMc, "AlternateContent", R::Alternative},
    ElementRule{kM, "oMathPara", R::Math},
    ElementRule{kM, "oMath", R::Math},
    ElementRule{kM, "r", R::MathRun},
    ElementRule{kM, "t", R::Text},
    ElementRule{kW, "ruby", R::Ruby},
    ElementRule{kW, "drawing", R::Drawing},
    ElementRule{kW, "pict", R::Vml},
    ElementRule{kW, "object", R::Vml},
    ElementRule{kW, "bookmarkStart", R::Bookmark},
    ElementRule{kW, "bookmarkEnd", R::Bookmark},
    ElementRule{kW, "pPr", R::Properties},
    ElementRule{kW, "rPr", R::Properties},
    ElementRule{kW, "tblPr", R::Properties},
    ElementRule{kW, "tblPrEx", R::Properties},
    ElementRule{kW, "tblGrid", R::Properties},
    ElementRule{kW, "trPr", R::Properties},
    ElementRule{kW, "tcPr", R::Properties},
    ElementRule{kW, "sdtPr", R::Properties},
    ElementRule{kW, "sdtEndPr", R::Properties},
    ElementRule{kW, "proofErr", R::Marker},
    ElementRule{kW, "lastRenderedPageBreak", R::Marker},
    ElementRule{kW, "permStart", R::Marker},
    ElementRule{kW, "permEnd", R::Marker},
    ElementRule{kW, "commentRangeStart", R::Marker},
    ElementRule{kW, "commentRangeEnd", R::Marker},
    ElementRule{kW, "moveFromRangeStart", R::Marker},
    ElementRule{kW, "moveFromRangeEnd", R::Marker},
    ElementRule{kW, "moveToRangeStart", R::Marker},
    ElementRule{kW, "moveToRangeEnd", R::Marker},
    ElementRule{kW, "altChunk", R::Refused, 0,
                "imports content from another part when Word opens it (w:altChunk); this host imports none"},
    ElementRule{kW, "subDoc", R::Refused, 0,
                "is a master document's link to a subdocument (w:subDoc); this host opens none"},
};

constexpr ElementRule kUnknown{{}, {}, R::Unknown};

}  // namespace

const ElementRule& RuleOf(pugi::xml_node element) {
  if (element.type() != pugi::node_element) return kUnknown;
  // By local name first: the guard asks at every element below one it walks.
  static const std::unordered_multimap<std::string_view, const ElementRule*> byLocal = [] {
    std::unordered_multimap<std::string_view, const ElementRule*> map;
    for (const ElementRule& rule : kRules) map.emplace(rule.local, &rule);
    return map;
  }();
  const std::string_view local = package::LocalName(element.name());
  const auto [first, last] = byLocal.equal_range(local);
  for (auto it = first; it != last; ++it)
    if (package::Is(element, it->second->uri, local)) return *it->second;
  return kUnknown;
}

ElementRules::ElementRules(const package::QNames& q) {
  byName_.reserve(kRules.size());
  for (const ElementRule& rule : kRules) byName_.emplace(q(rule.uri, rule.local), &rule);
}

const ElementRule& ElementRules::Of(pugi::xml_node element) const {
  if (auto found = byName_.find(element.name()); found != byName_.end()) return *found->second;
  // Declared below the part's root (mc:AlternateContent often is), or an
  // element of no rule at all.
  return RuleOf(element);
}

}  // namespace winsim::office::docx::detail
