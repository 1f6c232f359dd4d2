// Sections' page setup (read only: the hosts only read PageSetup).
//
//   <w:sectPr>
//     <w:type w:val="nextPage|continuous|evenPage|oddPage|nextColumn"/>
//     <w:pgSz w:w="11906" w:h="16838" w:orient="landscape"/>          (twips)
//     <w:pgMar w:top="1440" w:right="1800" w:bottom="1440" w:left="1800" w:header="851" …/>
//   </w:sectPr>
#include <cmath>

#include "docx_parts.h"

namespace winsim::office::docx::detail {

model::PageSetup ReadSection(const ReadContext& ctx, pugi::xml_node sectPr) {
  model::PageSetup page;
  auto twips = [&](pugi::xml_node node, const char* local, double fallback) {
    pugi::xml_attribute a = node.attribute(ctx.W(local).c_str());
    return a ? a.as_double() / kTwipsPerPoint : fallback;
  };
  if (pugi::xml_node pgSz = sectPr.child(ctx.W("pgSz").c_str())) {
    page.widthPt = twips(pgSz, "w", page.widthPt);
    page.heightPt = twips(pgSz, "h", page.heightPt);
    page.landscape = std::string_view(pgSz.attribute(ctx.W("orient").c_str()).value()) == "landscape";
  }
  if (pugi::xml_node pgMar = sectPr.child(ctx.W("pgMar").c_str())) {
    // Negative top/bottom margins mean "do not move text for headers": the
    // text still starts at their size.
    page.topPt = std::fabs(twips(pgMar, "top", page.topPt));
    page.bottomPt = std::fabs(twips(pgMar, "bottom", page.bottomPt));
    page.leftPt = twips(pgMar, "left", page.leftPt);
    page.rightPt = twips(pgMar, "right", page.rightPt);
  }
  if (pugi::xml_node type = sectPr.child(ctx.W("type").c_str())) {
    const std::string_view val = type.attribute(ctx.W("val").c_str()).value();
    if (val == "continuous") page.start = model::SectionStart::Continuous;
    if (val == "evenPage") page.start = model::SectionStart::EvenPage;
    if (val == "oddPage") page.start = model::SectionStart::OddPage;
    if (val == "nextColumn") page.start = model::SectionStart::NextColumn;
  }
  ReadHeadersAndFooters(ctx, sectPr, page);
  return page;
}

}  // namespace winsim::office::docx::detail
