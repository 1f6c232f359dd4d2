// What settings.xml says about the layout: the Word version a document was
// laid out for, which moves a table's first cell, and the default tab stops.
//
//   <w:defaultTabStop w:val="720"/>
//   <w:compat><w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="15"/></w:compat>
#include "docx_parts.h"

namespace winsim::office::docx::detail {

void ReadCompatibility(DocxSource& source, model::WordDocument& doc) {
  if (source.settingsPart.empty()) return;
  const pugi::xml_node settings = source.settings.document_element();
  const double tabStop = settings.child(source.sq(ns::kW, "defaultTabStop").c_str())
                             .attribute(source.sq(ns::kW, "val").c_str())
                             .as_double(0);
  if (tabStop > 0) doc.defaultTabStopPt = tabStop / 20;  // twips
  const pugi::xml_node compat = settings.child(source.sq(ns::kW, "compat").c_str());
  // Settings without a compatibility mode come from Word 2007 or before.
  doc.compatibilityMode = 12;
  for (pugi::xml_node setting : compat.children())
    if (std::string_view(setting.attribute(source.sq(ns::kW, "name").c_str()).value()) == "compatibilityMode")
      doc.compatibilityMode = setting.attribute(source.sq(ns::kW, "val").c_str()).as_int(12);
}

}  // namespace winsim::office::docx::detail
