// The one table of what each element of a story is. Every story Word shows
// (the body, table cells, headers, footers, footnotes, endnotes, comments,
// text boxes) is walked by the same readers, which ask this table what an
// element is; the writer and the unread-text guard ask it too. Adding an
// element is one row in story_elements.cpp.
#pragma once

#include <pugixml.hpp>

#include <string_view>
#include <unordered_map>

#include "office/package/xml_part.h"

namespace winsim::office::docx::detail {

enum class ElementRole {
  Paragraph,       // w:p
  Table,           // w:tbl
  Row,             // w:tr
  Cell,            // w:tc
  Section,         // w:sectPr among blocks
  Run,             // w:r
  MathRun,         // m:r
  Text,            // w:t, w:delText, m:t: the story's text itself
  FieldCode,       // w:instrText, w:delInstrText: a field's instruction, not shown
  Character,       // one character of the text (a tab, a hyphen, a reference…)
  Break,           // w:br: a line, page or column break by its type
  Symbol,          // w:sym: the character its w:char names
  FieldChar,       // w:fldChar
  SimpleField,     // w:fldSimple: counted, its result read
  Hyperlink,       // w:hyperlink: counted, its runs read
  Container,       // looked through: w:smartTag, w:customXml, w:dir, w:bdo
  ContentControl,  // w:sdt: its w:sdtContent read (a data binding shows its value)
  Revision,        // w:ins, w:del, w:moveTo, w:moveFrom: their content as inserted or deleted
  Alternative,     // mc:AlternateContent: the branch Word reads
  Math,            // m:oMathPara, m:oMath: an equation's runs in document order
  Ruby,            // w:ruby: the guide's runs, then the base's
  Drawing,         // w:drawing: a floating or inline DrawingML shape
  Vml,             // w:pict, w:object: a VML shape (its text box a story of its own)
  Bookmark,        // w:bookmarkStart, w:bookmarkEnd
  Properties,      // w:pPr, w:rPr, w:sdtPr…: formatting, no text of the story
  Marker,          // no text: proofing marks, rendered page breaks, range marks
  Refused,         // content Word imports from elsewhere: the open fails
  Unknown,         // not in the table: passed over only when it holds no text
};

struct ElementRule {
  std::string_view uri;
  std::string_view local;
  ElementRole role;
  char16_t character = 0;  // Character: the one it gives
  const char* why = "";    // Refused: what the error says
};

// The rule of an element, its namespace found from its own declarations
// (a subtree may declare its prefixes where it starts). Unknown when the
// table has none.
const ElementRule& RuleOf(pugi::xml_node element);

// The same answers looked up by qualified name first, with the prefixes of
// one part: what the readers ask at every element they visit.
class ElementRules {
 public:
  explicit ElementRules(const package::QNames& q);
  const ElementRule& Of(pugi::xml_node element) const;
  ElementRole RoleOf(pugi::xml_node element) const { return Of(element).role; }

 private:
  // Views of the names the part's QNames keeps: the rules live no longer
  // than the part's names.
  std::unordered_map<std::string_view, const ElementRule*> byName_;
};

}  // namespace winsim::office::docx::detail
