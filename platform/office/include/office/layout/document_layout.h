// Pages of a Word-like document, laid out the same way every time:
//   - page size and margins from each paragraph's section (A4, 72/90/72/90 pt
//     by default); a next-page, odd-page or even-page section starts a page;
//   - text shaped and broken into lines by pango at each run's size, in one
//     face (WenQuanYi Micro Hei) whatever the face asked for, at 72 units per
//     inch so that layout units are points; glyphs keep their exact advances
//     (no rounding to whole units, no kerning unless a run asks for it);
//   - single spacing is the line's largest font's ascent plus descent (the
//     font measured at six dots a twip, the line rounded to twips); "auto"
//     spacing multiplies each line's own, rounded down to a twip, the extra
//     above its text but a paragraph's or a page's first line, and under a
//     paragraph's last line like space after; "atLeast" and "exact" spacing
//     are that many points; of one paragraph's space after and the next
//     one's space before, the larger stands between them; a page the text
//     ran onto drops the space before its first paragraph;
//   - tabs go to the document's default stops, counted from the margin;
//   - a line that does not fit above the page's bottom goes to the next
//     page; widow control keeps a paragraph's first two and last two lines
//     together (keep with next counts them); an explicit page break or
//     "page break before" starts a page;
//   - formatting from the document defaults, the styles and their basedOn
//     chains, then the paragraph's own (spacing, line spacing, indents,
//     keep with next, keep lines together, widow control, page break before);
//   - table rows take their tallest cell inside the cell margins and borders
//     (a cell's own over the table's, the wider of two meeting), at least
//     (or exactly) their set height; a row breaks across pages between lines
//     unless it cannot split (w:cantSplit, exact height); cells as wide as
//     they say, else their grid columns (else shared equally), their text as
//     wide as the cell less its margins;
//   - a header or footer taller than its margin pushes the body;
//   - floating shapes do not push text.
// Every geometric question (page of a position, its place on the page,
// the position under a point, a shape's box) is answered from this one
// layout so the answers agree.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "office/model/word_document.h"

namespace winsim::office::layout {

struct Line {
  std::size_t page = 0;  // from 0
  double top = 0;        // points from the page's top edge
  double height = 0;
  double baseline = 0;   // from top
  // Of height, what "auto" line spacing adds above the text: the first line
  // of a page goes without it.
  double spacingAbove = 0;
  std::size_t start = 0;  // story positions [start, end)
  std::size_t end = 0;
  // x (points from the page's left edge) of each position in [start, end],
  // the last being where the line's text ends.
  std::vector<double> x;
};

struct Page {
  std::size_t section = 0;
  model::PageSetup setup;
  std::size_t firstLine = 0;  // index into Lines()
  std::size_t lineCount = 0;
};

// A border line drawn on a page (a table's), in points from the page corner.
struct Rule {
  std::size_t page = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double width = 0;
};

struct Box {
  std::size_t page = 0;
  double left = 0, top = 0, width = 0, height = 0;  // points from the page corner
};

class DocumentLayout {
 public:
  static DocumentLayout Build(const model::WordDocument& document);

  std::size_t PageCount() const { return pages_.size(); }
  const std::vector<Page>& Pages() const { return pages_; }
  const std::vector<Line>& Lines() const { return lines_; }
  const std::vector<Rule>& Rules() const { return rules_; }

  // The page (from 1) holding a story position; past the end: the last page.
  std::size_t PageOf(std::size_t position) const;
  // The top-left corner of a position's character, on its page.
  Box PositionOf(std::size_t position) const;
  // The story position under a point of a page (from 1), the nearest
  // character of the line there; nothing where no line is.
  std::optional<std::size_t> PositionAt(std::size_t page, double x, double y) const;
  // Where a floating shape sits: its anchor paragraph's page, its frame.
  Box ShapeBox(const model::FloatingShape& shape) const;

 private:
  const Line* LineOf(std::size_t position) const;

  std::vector<Page> pages_;
  std::vector<Line> lines_;
  std::vector<Rule> rules_;
  // Lines in story order where the page order differs (none: the same): a
  // table row broken across pages puts its cells' later lines on the next
  // page, after lines further on in the story.
  std::vector<std::size_t> storyOrder_;
  // Each paragraph's first line, for anchors.
  std::vector<std::pair<model::ElementId, std::size_t>> paragraphLines_;
};

}  // namespace winsim::office::layout
