#include "formats/blip_transparency.h"

#include <cstdio>

#include "office/package/namespaces.h"
#include "office/package/xml_part.h"

namespace winsim::office::detail {

std::string HexColor(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", rgb & 0xFFFFFF);
  return text;
}

void SetBlipTransparency(pugi::xml_node node, std::optional<std::uint32_t> rgb) {
  pugi::xml_node blip = package::Descendant(node, ns::kA, "blip");
  if (!blip) return;
  if (pugi::xml_node old = package::Child(blip, ns::kA, "clrChange")) blip.remove_child(old);
  if (!rgb) return;
  const std::string a = package::PrefixOf(blip);
  const std::string p = a.empty() ? "" : a + ":";
  pugi::xml_node change = blip.prepend_child((p + "clrChange").c_str());
  change.append_child((p + "clrFrom").c_str()).append_child((p + "srgbClr").c_str()).append_attribute("val") =
      HexColor(*rgb).c_str();
  pugi::xml_node to = change.append_child((p + "clrTo").c_str()).append_child((p + "srgbClr").c_str());
  to.append_attribute("val") = HexColor(*rgb).c_str();
  to.append_child((p + "alpha").c_str()).append_attribute("val") = "0";
}

}  // namespace winsim::office::detail
