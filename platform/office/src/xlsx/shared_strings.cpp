// The shared strings part (read only: new texts are written inline, so an
// edit never renumbers other cells' strings).
//
//   <sst count="2" uniqueCount="2"><si><t>plain</t></si><si><r><t>rich </t></r><r><t>text</t></r></si></sst>
#include "xlsx_parts.h"

namespace winsim::office::xlsx::detail {

namespace {

std::u16string TextOf(pugi::xml_node si, const package::QNames& q) {
  std::string text;
  if (pugi::xml_node t = si.child(q(ns::kS, "t").c_str())) text = t.text().get();
  for (pugi::xml_node r : si.children(q(ns::kS, "r").c_str())) text += r.child(q(ns::kS, "t").c_str()).text().get();
  return Utf16(text);
}

}  // namespace

void ReadSharedStrings(XlsxSource& source, const std::vector<package::Relationship>& rels) {
  const package::Relationship* rel = package::FindByType(rels, package::rel_types::kSharedStrings);
  if (rel == nullptr || rel->external || !source.package.Has(rel->part)) return;
  pugi::xml_document doc;
  package::LoadXml(source.package, rel->part, doc);
  const package::QNames q(doc.document_element());
  for (pugi::xml_node si : doc.document_element().children(q(ns::kS, "si").c_str())) {
    std::u16string text = TextOf(si, q);
    source.package.Charge(sizeof text + text.size() * sizeof(char16_t));
    source.sharedStrings.push_back(std::move(text));
  }
}

// Inline strings (<is>) read the same way.
std::u16string InlineText(pugi::xml_node is, const package::QNames& q) { return TextOf(is, q); }

}  // namespace winsim::office::xlsx::detail
