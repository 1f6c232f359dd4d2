// The shared strings part (read only: new texts are written inline, so an
// edit never renumbers other cells' strings).
//
//   <sst count="2" uniqueCount="2">
//     <si><t>plain</t></si>
//     <si><r><rPr><b/></rPr><t>rich </t></r><r><t>text</t></r></si>
//     <si><t>漢字</t><rPh sb="0" eb="2"><t>かんじ</t></rPh><phoneticPr fontId="1"/></si>
//   </sst>
//
// A string is its text or its runs' texts; phonetic guides are not part of
// the cell's value (Excel leaves them out of Value too). Anything else that
// holds text would be shown by Excel or some other reader but not by this
// host, so it fails the read rather than vanish from the value.
#include "office/package/file_error.h"
#include "package/office_log.h"
#include "xlsx_parts.h"

namespace winsim::office::xlsx::detail {

namespace {

bool HoldsText(pugi::xml_node node) {
  std::vector<pugi::xml_node> stack{node};
  while (!stack.empty()) {
    const pugi::xml_node n = stack.back();
    stack.pop_back();
    for (pugi::xml_node c : n.children()) {
      if ((c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) && *c.value() != '\0') return true;
      if (c.type() == pugi::node_element) stack.push_back(c);
    }
  }
  return false;
}

[[noreturn]] void Unread(const std::string& where, pugi::xml_node node) {
  Log().error("{} holds text in <{}>, which the host does not read", where, node.name());
  throw FileError(where + " holds text in <" + node.name() + ">, which the host does not read");
}

// The string of an <si> or <is>. Nesting is bounded by the format (string,
// run, text), so the walk is two levels deep at most.
std::u16string TextOf(pugi::xml_node node, const package::QNames& q, const std::string& where) {
  const std::string& t = q(ns::kS, "t");
  const std::string& r = q(ns::kS, "r");
  const std::string& rPr = q(ns::kS, "rPr");
  const std::string& rPh = q(ns::kS, "rPh");
  const std::string& phoneticPr = q(ns::kS, "phoneticPr");
  std::string text;
  for (pugi::xml_node c : node.children()) {
    if (c.type() != pugi::node_element) {
      if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) Unread(where, node);
      continue;
    }
    if (c.name() == t) {
      text += c.text().get();
    } else if (c.name() == r) {
      for (pugi::xml_node in : c.children()) {
        if (in.type() != pugi::node_element) continue;
        if (in.name() == t) text += in.text().get();
        else if (in.name() != rPr && HoldsText(in)) Unread(where, in);
      }
    } else if (c.name() != rPh && c.name() != phoneticPr && HoldsText(c)) {
      Unread(where, c);
    }
  }
  return UnescapedText(text);
}

}  // namespace

void ReadSharedStrings(XlsxSource& source, const std::vector<package::Relationship>& rels) {
  const package::Relationship* rel = package::FindByType(rels, package::rel_types::kSharedStrings);
  if (rel == nullptr || rel->external || !source.package.Has(rel->part)) return;
  pugi::xml_document doc;
  package::LoadXml(source.package, rel->part, doc);
  const package::QNames q(doc.document_element());
  for (pugi::xml_node si : doc.document_element().children(q(ns::kS, "si").c_str())) {
    std::u16string text = TextOf(si, q, rel->part + ": shared string " + std::to_string(source.sharedStrings.size()));
    source.package.Charge(sizeof text + text.size() * sizeof(char16_t));
    source.sharedStrings.push_back(std::move(text));
  }
}

// Inline strings (<is>) read the same way.
std::u16string InlineText(pugi::xml_node is, const package::QNames& q, const std::string& where) {
  return TextOf(is, q, where);
}

}  // namespace winsim::office::xlsx::detail
