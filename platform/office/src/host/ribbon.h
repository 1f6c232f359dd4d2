// The ribbon an add-in's customUI describes: its buttons read from the XML,
// shown (images loaded once, visibility asked per button) and clicked, each
// callback called by name through the add-in's IDispatch, as written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "office/host/host.h"
#include "winsim/com/object.h"

namespace winsim::office::host {

// The namespace customUI is read in.
inline constexpr std::string_view kCustomUiNamespace = "http://schemas.microsoft.com/office/2006/01/customui";

struct AddinRibbon {
  std::u16string progId;
  com::Ptr<IDispatch> callbacks;  // the add-in's IDispatch
  std::u16string loadImage;       // customUI@loadImage
  bool startFromScratch = false;
  std::vector<RibbonButton> buttons;
};

// customUI read from the XML (what is not modelled is logged and ignored);
// nullopt when it does not parse or is not customUI.
std::optional<AddinRibbon> ParseCustomUi(std::u16string_view xml, std::u16string progId);

// loadImage once per image id, then getVisible per button; context: the
// application, as IRibbonControl.Context.
void ShowRibbon(AddinRibbon& ribbon, IDispatch* context);

// onAction of a visible button; DISP_E_MEMBERNOTFOUND for a hidden or
// unknown one.
HRESULT ClickRibbon(AddinRibbon& ribbon, std::u16string_view id, IDispatch* context);

}  // namespace winsim::office::host
