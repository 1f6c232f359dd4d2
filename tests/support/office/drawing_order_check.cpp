// Drawings as Word and Excel require them: unique ids, and anchors whose
// children and attributes come in the schema's order (Word answers either
// fault with its repair prompt).
#include <set>
#include <string_view>

#include "package_check_parts.h"

namespace winsim::office::test::detail {

namespace {

// Elements are compared by these namespace addresses, never by prefix, so a part that binds
// another prefix to the same address is checked alike.
constexpr std::string_view kWp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr std::string_view kA = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr std::string_view kXdr = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
constexpr std::string_view kMc = "http://schemas.openxmlformats.org/markup-compatibility/2006";

struct Name {
  std::string_view uri;
  std::string_view local;
};
// One place of a sequence: any of its names, once; required or not.
struct Slot {
  // Must not be empty: a missing slot is reported under names[0], so an anchor without any wrap
  // element is reported as lacking wrapNone.
  std::vector<Name> names;
  bool required = true;
};

bool Matches(pugi::xml_node node, const Slot& slot) {
  const std::string uri = NamespaceOf(node, node.name());
  const std::string local = LocalOf(node.name());
  for (const Name& n : slot.names)
    if (uri == n.uri && local == n.local) return true;
  return false;
}

// The element children follow slots in order; elements of other namespaces
// (extensions such as wp14:sizeRelH) may only follow the last slot.
void CheckChildren(const std::string& where, pugi::xml_node node, const std::vector<Slot>& slots, Problems& problems) {
  // Index of the first slot still open. It only moves forward, so an element whose slot has been
  // passed finds no match. In an inline, docPr takes slot 2 and sets next to 3; an effectExtent
  // after it, belonging to slot 1, is then reported.
  std::size_t next = 0;
  bool seenLast = false;
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    std::size_t at = next;
    while (at < slots.size() && !Matches(child, slots[at])) ++at;
    if (at == slots.size()) {
      const std::string uri = NamespaceOf(child, child.name());
      bool known = false;
      for (const Slot& slot : slots)
        for (const Name& n : slot.names) known = known || uri == n.uri;
      // An element from a namespace the slots use is a fault wherever it fails to match; one from
      // another namespace is a fault only before the last slot is filled. Either way next stays
      // put, so the following siblings are still checked against the same slots.
      if (known || !seenLast)
        problems.push_back(where + ": <" + child.name() + "> out of the schema's order or not allowed there");
      continue;
    }
    // Jumping ahead is fine over optional slots only. If positionV directly follows simplePos,
    // slot 1 is skipped and positionH is reported missing.
    for (std::size_t skipped = next; skipped < at; ++skipped)
      if (slots[skipped].required)
        problems.push_back(where + ": <" + std::string(slots[skipped].names[0].local) + "> missing before <" +
                           child.name() + ">");
    next = at + 1;
    seenLast = next == slots.size();
  }
  // Slots after the last matched child; for an element without children this reports every
  // required one.
  for (std::size_t missing = next; missing < slots.size(); ++missing)
    if (slots[missing].required)
      problems.push_back(where + ": <" + std::string(slots[missing].names[0].local) + "> missing");
}

// The unprefixed attributes are among the known ones, in their order.
void CheckAttributes(const std::string& where, pugi::xml_node node, const std::vector<std::string_view>& order,
                     const std::vector<std::string_view>& required, Problems& problems) {
  std::size_t next = 0;
  std::set<std::string_view> seen;
  for (pugi::xml_attribute a : node.attributes()) {
    const std::string_view name = a.name();
    // Prefixed attributes, xmlns:wp declarations among them, and the default namespace declaration
    // have no place in the order.
    if (name.find(':') != std::string_view::npos || name == "xmlns") continue;
    std::size_t at = next;
    while (at < order.size() && order[at] != name) ++at;
    if (at == order.size()) {
      // A misplaced attribute is not added to seen, so a required one is reported twice: with
      // locked before behindDoc, behindDoc is out of order and then also missing.
      problems.push_back(where + ": attribute " + std::string(name) + " unknown or out of the schema's order");
      continue;
    }
    seen.insert(order[at]);
    next = at + 1;
  }
  for (std::string_view r : required)
    if (!seen.contains(r)) problems.push_back(where + ": attribute " + std::string(r) + " missing");
}

const std::vector<Slot>& AnchorChildren() {
  // Built on the first call and shared afterwards. The five wrap elements form one slot, so
  // exactly one of them must appear.
  static const std::vector<Slot> slots{
      {{{kWp, "simplePos"}}},
      {{{kWp, "positionH"}}},
      {{{kWp, "positionV"}}},
      {{{kWp, "extent"}}},
      {{{kWp, "effectExtent"}}, false},
      {{{kWp, "wrapNone"}, {kWp, "wrapSquare"}, {kWp, "wrapTight"}, {kWp, "wrapThrough"}, {kWp, "wrapTopAndBottom"}}},
      {{{kWp, "docPr"}}},
      {{{kWp, "cNvGraphicFramePr"}}, false},
      {{{kA, "graphic"}}},
  };
  return slots;
}

const std::vector<Slot>& InlineChildren() {
  static const std::vector<Slot> slots{
      {{{kWp, "extent"}}},
      {{{kWp, "effectExtent"}}, false},
      {{{kWp, "docPr"}}},
      {{{kWp, "cNvGraphicFramePr"}}, false},
      {{{kA, "graphic"}}},
  };
  return slots;
}

// Returned by value because the first two names differ by anchor kind. The slots keep views of
// both arguments, so the text passed in must outlive the result; the callers pass literals.
std::vector<Slot> CellAnchorChildren(std::string_view first, std::string_view second) {
  const Slot object{{{kXdr, "sp"}, {kXdr, "grpSp"}, {kXdr, "graphicFrame"}, {kXdr, "cxnSp"}, {kXdr, "pic"},
                     {kXdr, "contentPart"}, {kMc, "AlternateContent"}}};
  return {{{{kXdr, first}}}, {{{kXdr, second}}}, object, {{{kXdr, "clientData"}}}};
}

template <typename F>
void ForEachElement(pugi::xml_node root, F&& f) {
  std::vector<pugi::xml_node> stack{root};
  while (!stack.empty()) {
    pugi::xml_node node = stack.back();
    stack.pop_back();
    f(node);
    // Children are pushed last to first so that the first is popped first. The walk thus follows
    // document order, and of two equal ids the later one is reported. The explicit stack keeps
    // deep nesting off the call stack.
    for (pugi::xml_node c = node.last_child(); c; c = c.previous_sibling())
      if (c.type() == pugi::node_element) stack.push_back(c);
  }
}

}  // namespace

void CheckDrawings(const Entries& entries, Problems& problems) {
  // Lives outside the loop so that a header and the body cannot share an id, while cNvPrIds starts
  // empty for each part.
  std::map<std::string, std::string> docPrIds;  // id -> the part holding it, across the whole document
  for (const auto& entry : entries) {
    // Named, not bound: clang does not let the lambda below capture a structured binding.
    const std::string& name = entry.first;
    const auto& bytes = entry.second;
    if (!name.ends_with(".xml") || name.starts_with("word/glossary/")) continue;
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.data(), bytes.size())) continue;  // reported by the link check
    std::set<std::string> cNvPrIds;  // per spreadsheet drawing
    ForEachElement(doc.document_element(), [&](pugi::xml_node node) {
      const std::string uri = NamespaceOf(node, node.name());
      const std::string local = LocalOf(node.name());
      const std::string where = name + ": <" + node.name() + ">";
      if (uri == kWp && local == "docPr") {
        const std::string id = node.attribute("id").value();
        // emplace leaves an existing entry alone, so the message names the part that used the id
        // first. An absent id reads as empty text and counts as an id like any other.
        auto [it, fresh] = docPrIds.emplace(id, name);
        if (!fresh) problems.push_back(where + " id " + id + " already used in " + it->second);
      } else if (uri == kWp && local == "anchor") {
        CheckChildren(where, node, AnchorChildren(), problems);
        // The distances, simplePos and hidden may be left out, but must keep their place when
        // present.
        CheckAttributes(where, node,
                        {"distT", "distB", "distL", "distR", "simplePos", "relativeHeight", "behindDoc", "locked",
                         "layoutInCell", "hidden", "allowOverlap"},
                        {"relativeHeight", "behindDoc", "locked", "layoutInCell", "allowOverlap"}, problems);
      } else if (uri == kWp && local == "inline") {
        CheckChildren(where, node, InlineChildren(), problems);
        CheckAttributes(where, node, {"distT", "distB", "distL", "distR"}, {}, problems);
      } else if (uri == kXdr && local == "twoCellAnchor") {
        CheckChildren(where, node, CellAnchorChildren("from", "to"), problems);
      } else if (uri == kXdr && local == "oneCellAnchor") {
        CheckChildren(where, node, CellAnchorChildren("from", "ext"), problems);
      } else if (uri == kXdr && local == "absoluteAnchor") {
        CheckChildren(where, node, CellAnchorChildren("pos", "ext"), problems);
      } else if (uri == kXdr && local == "cNvPr") {
        const std::string id = node.attribute("id").value();
        if (!cNvPrIds.insert(id).second) problems.push_back(where + " id " + id + " used twice in the drawing");
      }
    });
  }
}

}  // namespace winsim::office::test::detail
