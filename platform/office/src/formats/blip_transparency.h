// A picture's see-through colour in DrawingML, shared by the .docx and
// .xlsx writers:
//
//   <a:blip r:embed="rId1"><a:clrChange><a:clrFrom><a:srgbClr val="FFFFFF"/></a:clrFrom>
//     <a:clrTo><a:srgbClr val="FFFFFF"><a:alpha val="0"/></a:srgbClr></a:clrTo></a:clrChange></a:blip>
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace winsim::office::detail {

// "RRGGBB" of 0xRRGGBB.
std::string HexColor(std::uint32_t rgb);

// Replaces the <a:clrChange> of the first blip under node (none: removes
// it); nothing when node holds no blip.
void SetBlipTransparency(pugi::xml_node node, std::optional<std::uint32_t> rgb);

}  // namespace winsim::office::detail
