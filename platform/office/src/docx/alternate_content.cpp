// Markup compatibility: of an mc:AlternateContent, Word reads the first
// mc:Choice whose Requires names only namespaces it understands, else the
// mc:Fallback, never two of them. Reading any other branch would give the
// document text Word does not show (or leave out text it shows).
//
//   <mc:AlternateContent>
//     <mc:Choice Requires="wps">…</mc:Choice>     (prefixes declared in scope)
//     <mc:Fallback>…</mc:Fallback>
//   </mc:AlternateContent>
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <sstream>

#include "docx_parts.h"
#include "office/package/work_meter.h"

namespace winsim::office::docx::detail {

namespace {

// The namespaces of the markup Word 2016 and later read, as Word names them
// in its own files' mc:Ignorable and Requires.
constexpr std::array<std::string_view, 25> kUnderstood = {
    ns::kW,
    ns::kR,
    ns::kWp,
    ns::kA,
    ns::kPic,
    ns::kWps,
    ns::kMath,
    "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup",
    "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas",
    "http://schemas.microsoft.com/office/word/2010/wordprocessingInk",
    "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing",
    "http://schemas.microsoft.com/office/word/2010/wordml",
    "http://schemas.microsoft.com/office/word/2012/wordml",
    "http://schemas.microsoft.com/office/word/2015/wordml/symex",
    "http://schemas.microsoft.com/office/word/2016/wordml/cid",
    "http://schemas.microsoft.com/office/word/2018/wordml",
    "http://schemas.microsoft.com/office/word/2018/wordml/cex",
    "http://schemas.microsoft.com/office/word/2020/wordml/sdtdatahash",
    "http://schemas.microsoft.com/office/word/2023/wordml/word16du",
    "http://schemas.microsoft.com/office/word/2006/wordml",
    "http://schemas.microsoft.com/office/drawing/2010/main",
    "urn:schemas-microsoft-com:vml",
    "urn:schemas-microsoft-com:office:office",
    "urn:schemas-microsoft-com:office:word",
    ns::kMc,
};

// Whether every prefix Requires names stands, where the Choice is, for a
// namespace Word understands. The prefixes in scope are gathered in one walk
// up the ancestors, each attribute looked at once, and every prefix named is
// then found in that map: a Requires repeating a prefix, on an element of
// many attributes, costs its length and the attributes once, not their product.
bool Understood(pugi::xml_node choice) {
  std::istringstream required(choice.attribute("Requires").value());
  std::set<std::string> wanted;
  for (std::string prefix; required >> prefix;) wanted.insert(std::move(prefix));
  if (wanted.empty()) return false;  // a Choice requiring nothing is malformed: Word skips it
  std::map<std::string_view, std::string_view> inScope;  // the innermost declaration of each prefix
  std::uint64_t looked = 0;
  for (pugi::xml_node n = choice; n; n = n.parent()) {
    for (pugi::xml_attribute a : n.attributes()) {
      ++looked;
      const std::string_view name = a.name();
      if (name.starts_with("xmlns:")) inScope.try_emplace(name.substr(6), a.value());
    }
  }
  package::CountWork(package::Work::Lookups, looked + wanted.size());
  return std::all_of(wanted.begin(), wanted.end(), [&](const std::string& prefix) {
    const auto found = inScope.find(prefix);
    return found != inScope.end() &&
           std::find(kUnderstood.begin(), kUnderstood.end(), found->second) != kUnderstood.end();
  });
}

}  // namespace

bool IsAlternateContent(pugi::xml_node node) { return package::Is(node, ns::kMc, "AlternateContent"); }

pugi::xml_node ChosenAlternative(pugi::xml_node alternateContent) {
  // Text standing beside the branches is in none of them: no reader takes it.
  for (pugi::xml_node child : alternateContent.children())
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) RefuseUnreadText(child);
  for (pugi::xml_node branch : alternateContent.children())
    if (package::Is(branch, ns::kMc, "Choice") && Understood(branch)) return branch;
  for (pugi::xml_node branch : alternateContent.children())
    if (package::Is(branch, ns::kMc, "Fallback")) return branch;
  return {};
}

}  // namespace winsim::office::docx::detail
