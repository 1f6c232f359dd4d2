// The geometric questions, all answered from the laid-out lines.
#include <algorithm>

#include "office/layout/document_layout.h"

namespace winsim::office::layout {

// Finds the last line starting at or before the position. With lines starting at 0, 40 and 90,
// position 57 gives the one at 40; a position past the end gives the last line, and one before the
// first start gives the first. Null comes back only for a layout without lines.
const Line* DocumentLayout::LineOf(std::size_t position) const {
  if (lines_.empty()) return nullptr;
  if (storyOrder_.empty()) {  // the lines are in story order themselves
    auto after = std::upper_bound(lines_.begin(), lines_.end(), position,
                                  [](std::size_t pos, const Line& line) { return pos < line.start; });
    return after == lines_.begin() ? &lines_.front() : &*std::prev(after);
  }
  // A table row split across pages stores the first part of each cell before the rest of any, so
  // starts are not ascending in lines_. storyOrder_ lists line indices sorted by start, which the
  // binary search needs.
  auto after = std::upper_bound(storyOrder_.begin(), storyOrder_.end(), position,
                                [this](std::size_t pos, std::size_t line) { return pos < lines_[line].start; });
  if (after == storyOrder_.begin()) return &lines_[storyOrder_.front()];
  return &lines_[*std::prev(after)];
}

// Lines count pages from 0, callers from 1; a layout without lines answers page 1.
std::size_t DocumentLayout::PageOf(std::size_t position) const {
  const Line* line = LineOf(position);
  return line == nullptr ? 1 : line->page + 1;
}

Box DocumentLayout::PositionOf(std::size_t position) const {
  const Line* line = LineOf(position);
  if (line == nullptr) {
    const model::PageSetup& s = pages_.front().setup;
    return {0, s.leftPt, s.topPt, 0, 0};
  }
  // The inner min stops the unsigned subtraction from wrapping when the position lies before the
  // line. For a line starting at 40 with six x entries, position 43 gives index 3, 38 gives 0 and
  // 60 gives 5.
  const std::size_t index = std::min(position - std::min(position, line->start), line->x.size() - 1);
  return {line->page, line->x[index], line->top, 0, line->height};
}

std::optional<std::size_t> DocumentLayout::PositionAt(std::size_t page, double x, double y) const {
  if (page == 0 || page > pages_.size()) return std::nullopt;
  const Page& p = pages_[page - 1];
  // Cells side by side share the same heights, so a line matching in y but not in x is skipped and
  // the search goes on.
  for (std::size_t i = p.firstLine; i < p.firstLine + p.lineCount; ++i) {
    const Line& line = lines_[i];
    if (y < line.top || y >= line.top + line.height || line.x.empty()) continue;
    if (x < line.x.front() - 1 || x > line.x.back() + 1) continue;  // beside, not on, text
    std::size_t best = line.start;
    // The last x is the line's right edge, not a character. With start 40 and x {72, 80, 88}, a
    // point at 85 gives 41.
    for (std::size_t k = 0; k + 1 < line.x.size(); ++k)
      if (line.x[k] <= x) best = line.start + k;
    return std::min(best, line.end > line.start ? line.end - 1 : line.start);
  }
  return std::nullopt;
}

// An anchor paragraph that is not found falls back to the first line, and with no lines at all the
// first page's margins serve.
Box DocumentLayout::ShapeBox(const model::FloatingShape& shape) const {
  std::size_t lineIndex = 0;
  for (const auto& [id, first] : paragraphLines_)
    if (id == shape.anchorParagraph) {
      lineIndex = first;
      break;
    }
  const Line* line = lines_.empty() ? nullptr : &lines_[std::min(lineIndex, lines_.size() - 1)];
  // The shape sits on the page of its anchor's character; a paragraph frame
  // is the paragraph's first line on that page.
  if (line != nullptr && shape.anchorOffset > 0) {
    // Moves from the paragraph's first line to the first one on the anchor character's page, or
    // stays if both are on the same page.
    const std::size_t page = LineOf(line->start + shape.anchorOffset)->page;
    while (line->page < page && line + 1 < lines_.data() + lines_.size()) ++line;
  }
  const std::size_t page = line == nullptr ? 0 : line->page;
  const model::PageSetup& s = pages_[page].setup;
  Box box{page, 0, 0, shape.widthPt, shape.heightPt};
  switch (shape.horizontalFrame) {
    case model::Frame::Page: box.left = shape.leftPt; break;
    default: box.left = s.leftPt + shape.leftPt;  // margin, column (one column) or aligned
  }
  switch (shape.verticalFrame) {
    case model::Frame::Page: box.top = shape.topPt; break;
    case model::Frame::Margin: box.top = s.topPt + shape.topPt; break;
    default: box.top = (line == nullptr ? s.topPt : line->top) + shape.topPt;
  }
  return box;
}

}  // namespace winsim::office::layout
