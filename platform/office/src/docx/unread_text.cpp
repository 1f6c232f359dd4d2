// Text the reader would pass over. A story's text that is neither in the
// model nor drawn is text a seal vouches for without anyone seeing it, so an
// element the reader does not model fails the open when text lies below it.
// Text boxes are stories of their own, not the one being read: their text
// does not count here.
#include "docx_parts.h"
#include "office/package/file_error.h"

namespace winsim::office::docx::detail {

namespace {

bool IsText(pugi::xml_node node) {
  const std::string_view local = package::LocalName(node.name());
  if (local == "t") return package::Is(node, ns::kW, local) || package::Is(node, ns::kMath, local);
  return (local == "delText" || local == "instrText") && package::Is(node, ns::kW, local);
}

bool IsOtherStory(pugi::xml_node node) {
  return package::LocalName(node.name()) == "txbxContent" && package::Is(node, ns::kW, "txbxContent");
}

}  // namespace

void RefuseUnreadText(pugi::xml_node element) {
  if (element.type() != pugi::node_element) return;
  // Walked without recursion, a story's subtree may be deep.
  pugi::xml_node node = element;
  while (node) {
    if (node.type() == pugi::node_element && IsText(node))
      throw FileError(std::string("the document's <") + element.name() +
                      "> holds text this reader does not model (" + node.name() + ")");
    pugi::xml_node child = IsOtherStory(node) ? pugi::xml_node() : node.first_child();
    if (child) {
      node = child;
      continue;
    }
    while (node != element && !node.next_sibling()) node = node.parent();
    node = node == element ? pugi::xml_node() : node.next_sibling();
  }
}

}  // namespace winsim::office::docx::detail
