// Sheet protection.
//
//   <sheetProtection algorithmName="SHA-512" hashValue="…" saltValue="…" spinCount="100000"
//       sheet="1" objects="1" scenarios="1" selectLockedCells="1" selectUnlockedCells="1"/>
//
// Both select* set: nothing can be selected (EnableSelection -4142); only
// selectLockedCells: unlocked cells only (1). The older 16-bit "password"
// form is kept and cannot be checked.
#include <array>

#include "xlsx_parts.h"

namespace winsim::office::xlsx::detail {

namespace {

// The worksheet children that come after sheetProtection.
constexpr std::array<std::string_view, 27> kAfter{
    "protectedRanges", "scenarios", "autoFilter", "sortState", "dataConsolidate", "customSheetViews", "mergeCells",
    "phoneticPr", "conditionalFormatting", "dataValidations", "hyperlinks", "printOptions", "pageMargins",
    "pageSetup", "headerFooter", "rowBreaks", "colBreaks", "customProperties", "cellWatches", "ignoredErrors",
    "smartTags", "drawing", "legacyDrawing", "legacyDrawingHF", "picture", "oleObjects", "tableParts"};

bool Flag(pugi::xml_node node, const char* name) { return node.attribute(name).as_bool(); }

}  // namespace

void ReadSheetProtection(SheetSource& sheet, model::Sheet& model) {
  pugi::xml_node p = sheet.xml->document_element().child(sheet.q(ns::kS, "sheetProtection").c_str());
  if (!p) return;
  auto& out = model.protection;
  out.contents = Flag(p, "sheet");
  out.drawingObjects = Flag(p, "objects");
  out.scenarios = Flag(p, "scenarios");
  if (pugi::xml_attribute hash = p.attribute("hashValue")) {
    out.password = {p.attribute("algorithmName").value(), hash.value(), p.attribute("saltValue").value(),
                    p.attribute("spinCount").as_uint()};
  } else if (pugi::xml_attribute legacy = p.attribute("password")) {
    out.password = {"legacy", legacy.value(), "", 0};
  }
  if (Flag(p, "selectLockedCells") && Flag(p, "selectUnlockedCells")) {
    out.selection = model::EnableSelection::NoSelection;
  } else if (Flag(p, "selectLockedCells")) {
    out.selection = model::EnableSelection::UnlockedCells;
  }
  sheet.protectionAsRead = out;
}

bool WriteSheetProtection(SheetSource& sheet, const model::Sheet& model) {
  const auto& now = model.protection;
  const auto& was = sheet.protectionAsRead;
  if (now.contents == was.contents && now.drawingObjects == was.drawingObjects && now.scenarios == was.scenarios &&
      now.password.hash == was.password.hash && now.password.salt == was.password.salt && now.selection == was.selection)
    return false;
  pugi::xml_node root = sheet.xml->document_element();
  const std::string& name = sheet.q(ns::kS, "sheetProtection");
  root.remove_child(name.c_str());
  sheet.protectionAsRead = now;
  const bool any = now.contents || now.drawingObjects || now.scenarios ||
                   now.selection != model::EnableSelection::NoRestrictions;
  if (!any) return true;
  pugi::xml_node before;
  for (pugi::xml_node child : root.children()) {
    for (std::string_view after : kAfter)
      if (package::LocalName(child.name()) == after) before = child;
    if (before) break;
  }
  pugi::xml_node p = before ? root.insert_child_before(name.c_str(), before) : root.append_child(name.c_str());
  if (now.password.Set() && now.password.algorithm != "legacy") {
    p.append_attribute("algorithmName") = now.password.algorithm.c_str();
    p.append_attribute("hashValue") = now.password.hash.c_str();
    p.append_attribute("saltValue") = now.password.salt.c_str();
    p.append_attribute("spinCount") = now.password.spinCount;
  } else if (now.password.Set()) {
    p.append_attribute("password") = now.password.hash.c_str();
  }
  if (now.contents) p.append_attribute("sheet") = "1";
  if (now.drawingObjects) p.append_attribute("objects") = "1";
  if (now.scenarios) p.append_attribute("scenarios") = "1";
  if (now.selection != model::EnableSelection::NoRestrictions) p.append_attribute("selectLockedCells") = "1";
  if (now.selection == model::EnableSelection::NoSelection) p.append_attribute("selectUnlockedCells") = "1";
  return true;
}

}  // namespace winsim::office::xlsx::detail
