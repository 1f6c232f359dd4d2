/*
 * Turns an add-in's customUI XML into a flat list of buttons and drives them through the add-in's
 * IDispatch. ParseCustomUi fills an AddinRibbon but leaves its callbacks pointer empty, so the
 * caller sets that before ShowRibbon asks for images and visibility. ClickRibbon then relies on
 * the visible flags ShowRibbon stored. Both reach the add-in through CallBack, which looks a name
 * up afresh on each call and hands failures back as an HRESULT.
 */
#include "host/ribbon.h"

#include <map>

#include <algorithm>

#include <pugixml.hpp>

#include "ocidl.h"

#include "common/add_in_objects.h"
#include "common/variant_arguments.h"
#include "office/package/xml_part.h"
#include "package/office_log.h"
#include "package/utf.h"

namespace winsim::office::host {
namespace {

using com::Ptr;
using detail::Utf16;
using detail::Utf8;

std::u16string AttributeText(pugi::xml_node node, const char* name) { return Utf16(node.attribute(name).as_string()); }

bool IsUi(pugi::xml_node node, std::string_view local) { return package::Is(node, kCustomUiNamespace, local); }

// Calls a callback of the add-in by its name as written (the add-in's
// GetIDsOfNames matches without regard to case); args left to right.
HRESULT CallBack(IDispatch* addin, const std::u16string& name, std::vector<VARIANT> args, VARIANT* result) {
  if (addin == nullptr) return E_POINTER;
  // GetIDsOfNames takes names as non-const LPOLESTR, so it gets a writable copy rather than the
  // caller's string.
  std::u16string copy = name;
  LPOLESTR names[] = {copy.data()};
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = addin->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  if (FAILED(hr)) {
    Log().warn("ribbon callback \"{}\" is unknown to the add-in ({:#010x})", Utf8(name), static_cast<unsigned>(hr));
    return hr;
  }
  // DISPPARAMS holds arguments last first: (a, b) as written goes out as {b, a}. The VARIANTs are
  // copied bit by bit, so whatever they point to still belongs to the caller.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  EXCEPINFO info{};
  UINT argErr = 0;
  hr = addin->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, result, &info, &argErr);
  // After DISP_E_EXCEPTION the three strings in EXCEPINFO are the caller's to free. The add-in's
  // own scode replaces the general code; where it left scode at 0, E_FAIL keeps the call from
  // passing as a success.
  if (hr == DISP_E_EXCEPTION) {
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    hr = info.scode != 0 ? info.scode : E_FAIL;
  }
  if (FAILED(hr)) Log().warn("ribbon callback \"{}\" failed with {:#010x}", Utf8(name), static_cast<unsigned>(hr));
  return hr;
}

// The VARIANT borrows the pointer without AddRef. It must not be cleared, and the control's owner
// has to outlive the call it is passed to.
VARIANT ControlArgument(IRibbonControl* control) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_DISPATCH;
  value.pdispVal = control;
  return value;
}

// Whether loadImage's answer is a picture with a bitmap.
bool HasBitmap(const VARIANT& answer) {
  // One read of punkVal serves both types, since the pointers share the VARIANT's union and
  // IDispatch derives from IUnknown. The answer stays the caller's to clear.
  if ((answer.vt != VT_DISPATCH && answer.vt != VT_UNKNOWN) || answer.punkVal == nullptr) return false;
  Ptr<IPicture> picture;
  if (FAILED(answer.punkVal->QueryInterface(IID_IPicture, picture.OutVoid()))) {
    Log().warn("loadImage answered an object that is no picture");
    return false;
  }
  OLE_HANDLE handle = 0;
  return SUCCEEDED(picture->get_Handle(&handle)) && handle != 0;
}

// An absent attribute reads as an empty string, which ShowRibbon and ClickRibbon take as "not
// given". So onAction="" behaves just like no onAction.
void ReadButton(pugi::xml_node button, const std::u16string& tab, const std::u16string& group, AddinRibbon& ribbon) {
  RibbonButton read;
  read.progId = ribbon.progId;
  read.tab = tab;
  read.group = group;
  read.id = AttributeText(button, "id");
  read.label = AttributeText(button, "label");
  read.tag = AttributeText(button, "tag");
  read.size = AttributeText(button, "size");
  read.image = AttributeText(button, "image");
  read.getVisible = AttributeText(button, "getVisible");
  read.onAction = AttributeText(button, "onAction");
  // This pass stores nothing; it only logs names outside kRead. An attribute newly read above must
  // be added to that list too, or it is still reported as ignored.
  for (pugi::xml_attribute attribute : button.attributes()) {
    static const std::vector<std::string_view> kRead{"id", "label", "tag", "size", "image", "getVisible", "onAction"};
    if (std::find(kRead.begin(), kRead.end(), attribute.name()) == kRead.end())
      Log().info("customUI: button attribute {} is not modelled (ignored)", attribute.name());
  }
  ribbon.buttons.push_back(std::move(read));
}

}  // namespace

std::optional<AddinRibbon> ParseCustomUi(std::u16string_view xml, std::u16string progId) {
  pugi::xml_document document;
  const std::string text = Utf8(xml);
  if (!document.load_buffer(text.data(), text.size())) {
    Log().warn("customUI of {} does not parse", Utf8(progId));
    return std::nullopt;
  }
  pugi::xml_node root = document.document_element();
  if (!IsUi(root, "customUI")) {
    Log().warn("customUI of {} is not customUI in {}", Utf8(progId), kCustomUiNamespace);
    return std::nullopt;
  }
  AddinRibbon ribbon;
  // progId is moved from here on, so the log lines that use it have to come before this.
  ribbon.progId = std::move(progId);
  ribbon.loadImage = AttributeText(root, "loadImage");
  for (pugi::xml_node part : root.children()) {
    // Comments and text between elements are passed over silently; only real elements are worth a
    // log line.
    if (part.type() != pugi::node_element) continue;
    if (!IsUi(part, "ribbon")) {
      Log().info("customUI: {} is not modelled (ignored)", part.name());
      continue;
    }
    ribbon.startFromScratch = part.attribute("startFromScratch").as_bool();
    for (pugi::xml_node tabs : part.children()) {
      if (tabs.type() != pugi::node_element) continue;
      if (!IsUi(tabs, "tabs")) {
        Log().info("customUI: ribbon/{} is not modelled (ignored)", tabs.name());
        continue;
      }
      for (pugi::xml_node tab : tabs.children()) {
        if (!IsUi(tab, "tab")) continue;
        // A tab with an id attribute goes by it, even an empty one; otherwise the idMso value
        // serves as its name.
        const std::u16string tabName = AttributeText(tab, tab.attribute("id") ? "id" : "idMso");
        for (pugi::xml_node group : tab.children()) {
          if (!IsUi(group, "group")) continue;
          const std::u16string groupName = AttributeText(group, "id");
          for (pugi::xml_node control : group.children()) {
            if (control.type() != pugi::node_element) continue;
            if (IsUi(control, "button"))
              ReadButton(control, tabName, groupName, ribbon);
            else
              Log().info("customUI: group control {} is not modelled (ignored)", control.name());
          }
        }
      }
    }
  }
  return ribbon;
}

void ShowRibbon(AddinRibbon& ribbon, IDispatch* context) {
  // Failures are remembered as well: three buttons sharing an image that cannot be loaded cause
  // one loadImage call, and all three get hasImage = false.
  std::map<std::u16string, bool> images;  // image id -> has a bitmap
  for (RibbonButton& button : ribbon.buttons) {
    if (button.image.empty() || ribbon.loadImage.empty()) continue;
    auto found = images.find(button.image);
    if (found == images.end()) {
      VARIANT id;
      VariantInit(&id);
      id.vt = VT_BSTR;
      id.bstrVal = common::NewText(button.image);
      VARIANT answer;
      VariantInit(&answer);
      const HRESULT hr = CallBack(ribbon.callbacks.Get(), ribbon.loadImage, {id}, &answer);
      // HasBitmap has to look at the answer before VariantClear releases the picture. The id
      // string is freed once, through id, as the copy given to CallBack owns nothing.
      found = images.emplace(button.image, SUCCEEDED(hr) && HasBitmap(answer)).first;
      VariantClear(&answer);
      VariantClear(&id);
    }
    button.hasImage = found->second;
  }
  for (RibbonButton& button : ribbon.buttons) {
    if (button.getVisible.empty()) continue;
    Ptr<IRibbonControl> control = Ptr<IRibbonControl>::Adopt(common::CreateRibbonControl(button.id, button.tag, context));
    VARIANT answer;
    VariantInit(&answer);
    const HRESULT hr = CallBack(ribbon.callbacks.Get(), button.getVisible, {ControlArgument(control.Get())}, &answer);
    // Only a successful VT_BOOL answer can hide a button. A failed call or another type leaves it
    // shown, so a broken callback does not take the button away.
    if (SUCCEEDED(hr) && answer.vt == VT_BOOL) {
      button.visible = answer.boolVal != VARIANT_FALSE;
    } else {
      if (SUCCEEDED(hr)) Log().warn("getVisible of {} answered type {}, not VT_BOOL: shown", Utf8(button.id), answer.vt);
      button.visible = true;
    }
    VariantClear(&answer);
  }
}

// The first button with the id decides, so a later duplicate is not reached even when the first is
// hidden. A visible button without onAction counts as clicked: S_OK with no call made.
HRESULT ClickRibbon(AddinRibbon& ribbon, std::u16string_view id, IDispatch* context) {
  for (const RibbonButton& button : ribbon.buttons) {
    if (button.id != id) continue;
    if (!button.visible) {
      Log().warn("ribbon button {} is hidden: it cannot be clicked", Utf8(id));
      return DISP_E_MEMBERNOTFOUND;
    }
    if (button.onAction.empty()) {
      Log().info("ribbon button {} has no onAction", Utf8(id));
      return S_OK;
    }
    const RibbonButton clicked = button;  // the callback may change the ribbon
    // Holding a reference of its own keeps the add-in's object alive through Invoke, even if the
    // callback empties or replaces the ribbon.
    Ptr<IDispatch> callbacks = ribbon.callbacks;
    Ptr<IRibbonControl> control = Ptr<IRibbonControl>::Adopt(common::CreateRibbonControl(clicked.id, clicked.tag, context));
    VARIANT answer;
    VariantInit(&answer);
    const HRESULT hr = CallBack(callbacks.Get(), clicked.onAction, {ControlArgument(control.Get())}, &answer);
    VariantClear(&answer);
    return hr;
  }
  return DISP_E_MEMBERNOTFOUND;
}

}  // namespace winsim::office::host
