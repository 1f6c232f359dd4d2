// One paragraph broken into lines at a given width, before it is placed on
// a page: line heights follow the paragraph's line spacing, the first line
// its first-line indent, and explicit page breaks split it into stretches.
#pragma once

#include <vector>

#include "office/layout/document_layout.h"

namespace winsim::office::layout::detail {

struct ParagraphLines {
  // Lines at (left, 0); a line that starts a stretch after an explicit page
  // break has page 1, the others 0. Positions are in the story.
  std::vector<Line> lines;
  // The paragraph ended with a page break whose mark went onto the break's
  // line: the next block starts a page.
  bool breakAfter = false;
  // What "auto" line spacing leaves under the last line: a paragraph's
  // first line goes without the spacing above it, its last one has it below
  // as well, like space after (it need not fit on the page).
  double spacingBelow = 0;
};

struct ParagraphPlace {
  std::size_t start = 0;       // the paragraph's first story position
  double left = 0;             // the text column's left edge on the page
  double width = 0;            // the text column's width
  std::size_t markLength = 1;  // "\r", or "\r\a" for a cell's last paragraph
  bool breaksPages = true;     // false in table cells: a page break there is kept on its line
  bool moreBlocks = false;     // a block follows in the body
  double tabStopPt = 36;       // the document's default tab stops
};

// Inline pictures are looked up in shapes.
ParagraphLines LayParagraph(const model::Paragraph& p, const ParagraphPlace& place,
                            const std::vector<model::InlineShape>& shapes);

}  // namespace winsim::office::layout::detail
