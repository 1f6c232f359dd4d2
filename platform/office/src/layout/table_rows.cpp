#include "table_rows.h"

#include <algorithm>
#include <iterator>

#include "paragraph_lines.h"

namespace winsim::office::layout::detail {

namespace {

// The horizontal borders: a cell's own over the table's; of two meeting
// between rows the wider is drawn, and the row below makes room for it.
double BorderBelow(const model::Table& table, std::size_t r) {
  const double fallback = r + 1 == table.rows.size() ? table.borders.bottom : table.borders.insideH;
  double width = table.rows[r].cells.empty() ? fallback : 0;
  for (const model::TableCell& cell : table.rows[r].cells)
    width = std::max(width, cell.borderBottomPt.value_or(fallback));
  return width;
}
double BorderAbove(const model::Table& table, std::size_t r) {
  const double fallback = r == 0 ? table.borders.top : table.borders.insideH;
  double width = std::max(r == 0 ? 0 : BorderBelow(table, r - 1), table.rows[r].cells.empty() ? fallback : 0);
  for (const model::TableCell& cell : table.rows[r].cells) width = std::max(width, cell.borderTopPt.value_or(fallback));
  return width;
}

// How many of a cell's first lines end their text within height of the row's top.
std::size_t LinesWithin(const std::vector<Line>& cell, double height) {
  std::size_t n = 0;
  while (n < cell.size() && cell[n].top + cell[n].height <= height + 1e-6) ++n;
  return n;
}

}  // namespace

LaidRow LayRow(const model::Table& table, std::size_t r, std::size_t start, const RowPlace& place) {
  const model::TableRow& row = table.rows[r];
  const double borderAbove = BorderAbove(table, r);
  const double borderBelow = r + 1 == table.rows.size() ? BorderBelow(table, r) : 0;
  LaidRow out;
  std::size_t position = start;
  // Word before 2013 lines the first cell's text up with the margin, its
  // border standing out to the left; later versions the border.
  double x = place.left + table.indentPt - (place.compatibilityMode < 15 ? table.cellLeftPt : 0);
  std::size_t column = 0;
  const std::size_t columns = std::max<std::size_t>(1, row.cells.size());
  double contentHeight = 0;
  for (const model::TableCell& cell : row.cells) {
    double w = cell.widthPt;
    if (w <= 0) {
      for (std::size_t c = column; c < column + cell.span && c < table.columnWidthsPt.size(); ++c)
        w += table.columnWidthsPt[c];
    }
    if (w <= 0) w = place.width / static_cast<double>(columns);
    out.edges.push_back(x);
    std::vector<Line> laid;
    std::vector<std::pair<model::ElementId, std::size_t>> firsts;
    double cellY = table.cellTopPt;
    for (std::size_t i = 0; i < cell.paragraphs.size(); ++i) {
      const model::Paragraph& p = cell.paragraphs[i];
      const std::size_t mark = i + 1 == cell.paragraphs.size() ? 2 : 1;
      cellY += p.spaceBeforePt;
      // The cell's margins hold its vertical borders: the text is as wide
      // as the cell less its margins, whatever the borders' width.
      const double textWidth = w - table.cellLeftPt - table.cellRightPt;
      const ParagraphPlace at{position, x + table.cellLeftPt, textWidth, mark, false, false, place.tabStopPt};
      ParagraphLines lines = LayParagraph(p, at, *place.shapes);
      firsts.emplace_back(p.id, laid.size());
      for (Line& l : lines.lines) {
        l.page = 0;
        l.top = borderAbove + cellY;
        cellY += l.height;
        laid.push_back(std::move(l));
      }
      cellY += lines.spacingBelow + p.spaceAfterPt;
      position += p.TextLength() + mark;
    }
    contentHeight = std::max(contentHeight, cellY + table.cellBottomPt);
    out.bottoms.push_back(borderAbove + cellY + table.cellBottomPt);
    out.cells.push_back(std::move(laid));
    out.firstLines.push_back(std::move(firsts));
    x += w;
    column += cell.span;
  }
  if (row.exactHeight && row.heightPt > 0) {
    contentHeight = row.heightPt;
  } else {
    contentHeight = std::max(contentHeight, row.heightPt);
  }
  out.height = borderAbove + contentHeight + borderBelow;
  out.textTop = borderAbove + table.cellTopPt;
  out.borderBelow = borderBelow;
  out.partBelow = table.cellBottomPt + BorderBelow(table, r);
  // A row of exact height cannot grow onto a second page.
  out.splits = !row.cantSplit && !row.exactHeight;
  out.right = x;
  out.edges.push_back(x);
  out.length = RowLength(row);
  return out;
}

std::size_t RowLength(const model::TableRow& row) {
  std::size_t n = 2;
  for (const model::TableCell& cell : row.cells)
    for (std::size_t i = 0; i < cell.paragraphs.size(); ++i)
      n += cell.paragraphs[i].TextLength() + (i + 1 == cell.paragraphs.size() ? 2 : 1);
  return n;
}

bool BreaksWithin(const LaidRow& row, double room, bool pageEmpty) {
  if (!row.splits) return false;
  bool any = false;
  for (const std::vector<Line>& cell : row.cells) {
    const std::size_t n = LinesWithin(cell, room);
    if (n == 0 && !cell.empty() && !pageEmpty) return false;
    any = any || n > 0;
  }
  return any;
}

bool TextWithin(const LaidRow& row, double room) {
  return std::all_of(row.cells.begin(), row.cells.end(),
                     [room](const std::vector<Line>& cell) { return LinesWithin(cell, room) == cell.size(); });
}

LaidRow TakePart(LaidRow& row, double room, double height) {
  LaidRow placed;
  placed.edges = row.edges;
  placed.right = row.right;
  placed.cells.resize(row.cells.size());
  placed.firstLines.resize(row.cells.size());
  for (std::size_t c = 0; c < row.cells.size(); ++c) {
    std::vector<Line>& cell = row.cells[c];
    const std::size_t n = LinesWithin(cell, room);
    placed.cells[c].assign(std::make_move_iterator(cell.begin()),
                           std::make_move_iterator(cell.begin() + static_cast<std::ptrdiff_t>(n)));
    std::vector<std::pair<model::ElementId, std::size_t>> later;
    for (const auto& [id, line] : row.firstLines[c]) {
      if (line < n) {
        placed.firstLines[c].emplace_back(id, line);
      } else {
        later.emplace_back(id, line - n);
      }
    }
    row.firstLines[c] = std::move(later);
    const double shift = n < cell.size() ? cell[n].top - row.textTop : row.bottoms[c] - row.textTop;
    cell.erase(cell.begin(), cell.begin() + static_cast<std::ptrdiff_t>(n));
    for (Line& l : cell) l.top -= shift;
    row.bottoms[c] -= shift;
  }
  placed.height = height;
  row.height = *std::max_element(row.bottoms.begin(), row.bottoms.end()) + row.borderBelow;
  return placed;
}

}  // namespace winsim::office::layout::detail
