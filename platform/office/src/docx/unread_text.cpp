// Text the reader would pass over. A story's text that is neither in the
// model nor drawn is text a seal vouches for without anyone seeing it, so an
// element the readers do not model fails the open when text lies below it,
// in whatever story it stands: a text box below it is a story no reader
// reached. What is text, and what is refused outright, the table of element
// rules says (story_elements.cpp).
#include "docx_parts.h"
#include "office/package/file_error.h"

namespace winsim::office::docx::detail {

namespace {

bool IsText(const ElementRule& rule) {
  return rule.role == ElementRole::Text || rule.role == ElementRole::FieldCode || rule.role == ElementRole::Symbol;
}

}  // namespace

void RefuseUnreadText(pugi::xml_node element) {
  // Character data where an element belongs is text no reader takes.
  if ((element.type() == pugi::node_pcdata || element.type() == pugi::node_cdata) &&
      std::string_view(element.value()).find_first_not_of(" \t\r\n") != std::string_view::npos)
    throw FileError(std::string("the document's <") + element.parent().name() + "> holds text outside any run");
  if (element.type() != pugi::node_element) return;
  // Walked without recursion, a story's subtree may be deep.
  pugi::xml_node node = element;
  while (node) {
    if (node.type() == pugi::node_element) {
      const ElementRule& rule = RuleOf(node);
      if (rule.role == ElementRole::Refused)
        throw FileError(std::string("the document's <") + node.name() + "> " + rule.why);
      if (IsText(rule))
        throw FileError(std::string("the document's <") + element.name() +
                        "> holds text this reader does not model (" + node.name() + ")");
    }
    if (pugi::xml_node child = node.first_child()) {
      node = child;
      continue;
    }
    while (node != element && !node.next_sibling()) node = node.parent();
    node = node == element ? pugi::xml_node() : node.next_sibling();
  }
}

}  // namespace winsim::office::docx::detail
