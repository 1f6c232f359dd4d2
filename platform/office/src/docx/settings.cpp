// Document settings the hosts read and change.
//
//   <w:settings>
//     <w:trackRevisions/>
//     <w:documentProtection w:edit="readOnly|comments|trackedChanges|forms" w:enforcement="1"
//         w:algorithmName="SHA-512" w:hashValue="…" w:saltValue="…" w:spinCount="100000"/>
//     <w:docVars><w:docVar w:name="SealId" w:val="…"/></w:docVars>
//   </w:settings>
//
// Word checks the order of the settings' children, so new ones go where
// the schema puts them. Older hash forms (w:hash, w:salt with
// w:cryptAlgorithmSid) are kept as read and cannot be checked.
#include <algorithm>
#include <array>

#include "docx_parts.h"
#include "office/package/content_types.h"
#include "package/office_log.h"

namespace winsim::office::docx::detail {

namespace {

// CT_Settings' sequence, as far as the elements we may add.
constexpr std::array<std::string_view, 83> kOrder{
    "writeProtection", "view", "zoom", "removePersonalInformation", "removeDateAndTime",
    "doNotDisplayPageBoundaries", "displayBackgroundShape", "printPostScriptOverText",
    "printFractionalCharacterWidth", "printFormsData", "embedTrueTypeFonts", "embedSystemFonts", "saveSubsetFonts",
    "saveFormsData", "mirrorMargins", "alignBordersAndEdges", "bordersDoNotSurroundHeader",
    "bordersDoNotSurroundFooter", "gutterAtTop", "hideSpellingErrors", "hideGrammaticalErrors",
    "activeWritingStyle", "proofState", "formsDesign", "attachedTemplate", "linkStyles", "stylePaneFormatFilter",
    "stylePaneSortMethod", "documentType", "mailMerge", "revisionView", "trackRevisions", "doNotTrackMoves",
    "doNotTrackFormatting", "documentProtection", "autoFormatOverride", "styleLockTheme", "styleLockQFSet",
    "defaultTabStop", "autoHyphenation", "consecutiveHyphenLimit", "hyphenationZone", "doNotHyphenateCaps",
    "showEnvelope", "summaryLength", "clickAndTypeStyle", "defaultTableStyle", "evenAndOddHeaders",
    "bookFoldRevPrinting", "bookFoldPrinting", "bookFoldPrintingSheets", "drawingGridHorizontalSpacing",
    "drawingGridVerticalSpacing", "displayHorizontalDrawingGridEvery", "displayVerticalDrawingGridEvery",
    "doNotUseMarginsForDrawingGridOrigin", "drawingGridHorizontalOrigin", "drawingGridVerticalOrigin",
    "doNotShadeFormData", "noPunctuationKerning", "characterSpacingControl", "printTwoOnOne",
    "strictFirstAndLastChars", "noLineBreaksAfter", "noLineBreaksBefore", "savePreviewPicture",
    "doNotValidateAgainstSchema", "saveInvalidXml", "ignoreMixedContent", "alwaysShowPlaceholderText",
    "doNotDemarcateInvalidXml", "saveXmlDataOnly", "useXSLTWhenSaving", "saveThroughXslt", "showXMLTags",
    "alwaysMergeEmptyNamespace", "updateFields", "hdrShapeDefaults", "footnotePr", "endnotePr", "compat",
    "docVars", "rsids"};

// The place of a name in kOrder, counted from 0: "trackRevisions" gives 31, "documentProtection"
// 34 and "docVars" 81. A name not listed gives 83, the size of the table, so it ranks after every
// listed one.
std::size_t Rank(std::string_view local) {
  const auto found = std::find(kOrder.begin(), kOrder.end(), local);
  return found == kOrder.end() ? kOrder.size() : static_cast<std::size_t>(found - kOrder.begin());
}

// The index is the enum's value both ways: ReadSettings casts a matching index to ProtectionType
// and WriteSettings indexes with the type. Reordering either one alone would make files say
// another kind of protection. ProtectionType::None has no entry here, so it must be ruled out
// before indexing.
const char* kEditValues[] = {"trackedChanges", "comments", "forms", "readOnly"};  // by ProtectionType 0..3

// Gives the existing child of that name, with its attributes and children untouched, or makes an
// empty one at its place in the schema's order. The caller therefore clears or removes old content
// first where it wants a fresh element.
pugi::xml_node FindOrMake(DocxSource& s, std::string_view local) {
  pugi::xml_node root = s.settings.document_element();
  const std::string& name = s.sq(ns::kW, local);
  if (pugi::xml_node found = root.child(name.c_str())) return found;
  const std::size_t rank = Rank(local);
  for (pugi::xml_node child : root.children()) {
    // The first child ranking higher marks the place. For documentProtection (34) in a file
    // holding zoom (2) and defaultTabStop (38), zoom is passed over and the new element goes
    // before defaultTabStop.
    if (std::string_view(package::NamespaceOf(child)) == ns::kW && Rank(package::LocalName(child.name())) > rank)
      return root.insert_child_before(name.c_str(), child);
    // Elements of other namespaces have no rank here, so a new element goes ahead of the first one
    // met.
    if (std::string_view(package::NamespaceOf(child)) != ns::kW) return root.insert_child_before(name.c_str(), child);
  }
  return root.append_child(name.c_str());
}

// Starts a settings part for a document that has none, reached only once there is a change to
// write. The relationship and the content type are what make the new part findable when the
// package is opened again.
void CreateSettingsPart(DocxSource& s) {
  s.settingsPart = "word/settings.xml";
  s.settings.reset();
  pugi::xml_node decl = s.settings.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
  pugi::xml_node root = s.settings.append_child("w:settings");
  root.append_attribute("xmlns:w") = std::string(ns::kW).c_str();
  // The names are rebuilt from the new root only after xmlns:w stands on it, since they take their
  // prefix from the declarations there. Later lookups through s.sq depend on this.
  s.sq = package::QNames(root);
  package::AddRelationship(s.package, s.documentPart, package::rel_types::kSettings, s.settingsPart);
  package::EnsureOverrideContentType(s.package, s.settingsPart,
                                     "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
}

}  // namespace

// Fills the model from the settings, then keeps copies of what was read, against which
// WriteSettings later decides what changed.
void ReadSettings(DocxSource& s, model::WordDocument& doc) {
  if (s.settingsPart.empty()) return;
  pugi::xml_node root = s.settings.document_element();
  auto w = [&](std::string_view local) { return s.sq(ns::kW, local).c_str(); };
  if (pugi::xml_node track = root.child(w("trackRevisions"))) {
    const std::string_view val = track.attribute(w("val")).value();
    // The element's presence alone turns tracking on; w:val="0" or "false" turns it off.
    doc.trackRevisions = val.empty() || (val != "0" && val != "false");
  }
  if (pugi::xml_node p = root.child(w("documentProtection"))) {
    const std::string_view enforcement = p.attribute(w("enforcement")).value();
    // Protection that is not enforced leaves the type at its default, yet its password is still
    // read below. An edit value outside the four known ones also leaves the type alone.
    if (enforcement == "1" || enforcement == "true" || enforcement == "on") {
      const std::string_view edit = p.attribute(w("edit")).value();
      for (int i = 0; i < 4; ++i)
        if (edit == kEditValues[i]) doc.protection.type = static_cast<model::ProtectionType>(i);
    }
    auto& hash = doc.protection.password;
    // The newer attributes win where both forms stand on the element. The older form is marked
    // "legacy" in place of an algorithm name.
    if (pugi::xml_attribute value = p.attribute(w("hashValue"))) {
      hash.algorithm = p.attribute(w("algorithmName")).value();
      hash.hash = value.value();
      hash.salt = p.attribute(w("saltValue")).value();
      hash.spinCount = p.attribute(w("spinCount")).as_uint();
    } else if (pugi::xml_attribute legacy = p.attribute(w("hash"))) {
      hash.algorithm = "legacy";
      hash.hash = legacy.value();
      hash.salt = p.attribute(w("salt")).value();
      hash.spinCount = p.attribute(w("cryptSpinCount")).as_uint();
    }
  }
  // A missing docVars gives a null node, whose children are an empty range in pugixml, so no check
  // is needed.
  for (pugi::xml_node v : root.child(w("docVars")).children(w("docVar")))
    doc.variables.push_back({v.attribute(w("name")).value(), Utf16(v.attribute(w("val")).value())});
  s.variablesAsRead = doc.variables;
  s.protectionAsRead = doc.protection;
  s.trackRevisionsAsRead = doc.trackRevisions;
}

// Writes only the settings that differ from the copies as read. With no difference it returns
// before touching the part, so the part is neither created nor stored again.
void WriteSettings(DocxSource& s, const model::WordDocument& doc) {
  // Order counts: the same variables in another sequence are a change. Sizes are compared first
  // because std::equal here takes the second list's length on trust.
  const bool variablesChanged =
      doc.variables.size() != s.variablesAsRead.size() ||
      !std::equal(doc.variables.begin(), doc.variables.end(), s.variablesAsRead.begin(),
                  [](const model::Variable& a, const model::Variable& b) { return a.name == b.name && a.value == b.value; });
  const auto& p = doc.protection;
  const auto& was = s.protectionAsRead;
  const bool protectionChanged = p.type != was.type || p.password.hash != was.password.hash ||
                                 p.password.salt != was.password.salt;
  const bool trackChanged = doc.trackRevisions != s.trackRevisionsAsRead;
  if (!variablesChanged && !protectionChanged && !trackChanged) return;
  // This must come before the root is fetched, as it resets the XML and replaces s.sq.
  if (s.settingsPart.empty()) CreateSettingsPart(s);
  pugi::xml_node root = s.settings.document_element();
  auto w = [&](std::string_view local) { return s.sq(ns::kW, local); };

  if (trackChanged) {
    if (doc.trackRevisions) {
      pugi::xml_node track = FindOrMake(s, "trackRevisions");
      // An element read as w:val="0" is reused, and without the attribute it means on.
      track.remove_attribute(w("val").c_str());
    } else {
      root.remove_child(w("trackRevisions").c_str());
    }
  }
  if (protectionChanged) {
    // Removed and built anew, so no attribute of the former protection, such as an old hash,
    // outlives the change. With type None it simply stays away.
    root.remove_child(w("documentProtection").c_str());
    if (p.type != model::ProtectionType::None) {
      pugi::xml_node node = FindOrMake(s, "documentProtection");
      node.append_attribute(w("edit").c_str()) = kEditValues[static_cast<int>(p.type)];
      // Without this, ReadSettings would ignore the edit value on the next open.
      node.append_attribute(w("enforcement").c_str()) = "1";
      if (p.password.Set()) {
        node.append_attribute(w("algorithmName").c_str()) = p.password.algorithm.c_str();
        node.append_attribute(w("hashValue").c_str()) = p.password.hash.c_str();
        node.append_attribute(w("saltValue").c_str()) = p.password.salt.c_str();
        node.append_attribute(w("spinCount").c_str()) = p.password.spinCount;
      }
    }
  }
  if (variablesChanged) {
    // The list is replaced as a whole, which covers added, removed, renamed and reordered
    // variables alike. An empty list leaves no docVars element.
    root.remove_child(w("docVars").c_str());
    if (!doc.variables.empty()) {
      pugi::xml_node vars = FindOrMake(s, "docVars");
      for (const model::Variable& v : doc.variables) {
        pugi::xml_node var = vars.append_child(w("docVar").c_str());
        var.append_attribute(w("name").c_str()) = v.name.c_str();
        var.append_attribute(w("val").c_str()) = Utf8(v.value).c_str();
      }
    }
  }
  package::StoreXml(s.package, s.settingsPart, s.settings);
  // The copies move on only after the part is stored, so a second save compares with what the
  // first wrote.
  s.variablesAsRead = doc.variables;
  s.protectionAsRead = doc.protection;
  s.trackRevisionsAsRead = doc.trackRevisions;
}

}  // namespace winsim::office::docx::detail
