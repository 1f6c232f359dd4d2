// The Word version a document was laid out for (settings.xml), which
// changes how paragraph spacing adds up.
//
//   <w:compat><w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="15"/></w:compat>
#include "docx_parts.h"

namespace winsim::office::docx::detail {

void ReadCompatibility(DocxSource& source, model::WordDocument& doc) {
  if (source.settingsPart.empty()) return;
  const pugi::xml_node compat = source.settings.document_element().child(source.sq(ns::kW, "compat").c_str());
  // Settings without a compatibility mode come from Word 2007 or before.
  doc.compatibilityMode = 12;
  for (pugi::xml_node setting : compat.children())
    if (std::string_view(setting.attribute(source.sq(ns::kW, "name").c_str()).value()) == "compatibilityMode")
      doc.compatibilityMode = setting.attribute(source.sq(ns::kW, "val").c_str()).as_int(12);
}

}  // namespace winsim::office::docx::detail
