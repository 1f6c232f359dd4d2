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

// How many of a cell's first lines not given yet end their text within
// height of the row's top.
std::size_t LinesWithin(const LaidRow& row, std::size_t c, double height) {
  const std::vector<Line>& cell = row.cells[c];
  std::size_t n = row.from[c];
  while (n < cell.size() && cell[n].top - row.raised[c] + cell[n].height <= height + 1e-6) ++n;
  return n - row.from[c];
}

std::size_t LinesLeft(const LaidRow& row, std::size_t c) { return row.cells[c].size() - row.from[c]; }

// A row of a table nested in a cell, laid at top (from the outer row's
// top): its cells' lines and its end mark become lines of the cell.
void PutNestedRow(LaidRow& sub, double top, std::size_t start, std::vector<Line>& laid,
                  std::vector<std::pair<model::ElementId, std::size_t>>& firsts) {
  Line mark;
  mark.top = top;
  mark.height = sub.height;
  mark.start = start + sub.length - 2;
  mark.end = mark.start + 2;
  mark.x = {sub.right, sub.right, sub.right};
  laid.push_back(std::move(mark));
  for (std::size_t c = 0; c < sub.cells.size(); ++c) {
    const std::size_t base = laid.size();
    for (const auto& [id, line] : sub.firstLines[c]) firsts.emplace_back(id, base + line);
    for (Line& l : sub.cells[c]) {
      l.top += top;
      laid.push_back(std::move(l));
    }
  }
}

// A cell's lines from the top down, as a page break takes them: a nested
// row's cells stand side by side. The row's end mark, as tall as the row,
// comes first among its lines, so a nested row goes to a page whole.
void SortByTop(std::vector<Line>& laid, std::vector<std::pair<model::ElementId, std::size_t>>& firsts) {
  std::vector<std::size_t> order(laid.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return laid[a].top < laid[b].top; });
  std::vector<std::size_t> placeOf(laid.size());
  std::vector<Line> sorted;
  sorted.reserve(laid.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    placeOf[order[i]] = i;
    sorted.push_back(std::move(laid[order[i]]));
  }
  laid = std::move(sorted);
  for (auto& [id, line] : firsts) line = placeOf[line];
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
    // The cell's margins hold its vertical borders: the text is as wide
    // as the cell less its margins, whatever the borders' width.
    const double textWidth = w - table.cellLeftPt - table.cellRightPt;
    bool nested = false;
    for (std::size_t i = 0; i < cell.blocks.size(); ++i) {
      if (const auto* nestedTable = std::get_if<model::Table>(&cell.blocks[i])) {
        nested = true;
        const RowPlace inner{x + table.cellLeftPt, textWidth, place.compatibilityMode, place.tabStopPt, place.shapes};
        for (std::size_t nr = 0; nr < nestedTable->rows.size(); ++nr) {
          LaidRow sub = LayRow(*nestedTable, nr, position, inner);
          PutNestedRow(sub, borderAbove + cellY, position, laid, firsts);
          cellY += sub.height;
          position += sub.length;
        }
        continue;
      }
      const model::Paragraph& p = std::get<model::Paragraph>(cell.blocks[i]);
      const std::size_t mark = i + 1 == cell.blocks.size() ? 2 : 1;
      cellY += p.spaceBeforePt;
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
    if (nested) SortByTop(laid, firsts);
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
  out.from.assign(out.cells.size(), 0);
  out.firstFrom.assign(out.cells.size(), 0);
  out.raised.assign(out.cells.size(), 0);
  return out;
}

std::size_t RowLength(const model::TableRow& row) {
  std::size_t n = 2;
  for (const model::TableCell& cell : row.cells) {
    for (std::size_t i = 0; i < cell.blocks.size(); ++i) {
      if (const auto* p = std::get_if<model::Paragraph>(&cell.blocks[i])) {
        n += p->TextLength() + (i + 1 == cell.blocks.size() ? 2 : 1);
      } else {
        for (const model::TableRow& nested : std::get<model::Table>(cell.blocks[i]).rows) n += RowLength(nested);
      }
    }
  }
  return n;
}

bool BreaksWithin(const LaidRow& row, double room, bool pageEmpty) {
  if (!row.splits) return false;
  bool any = false;
  for (std::size_t c = 0; c < row.cells.size(); ++c) {
    const std::size_t n = LinesWithin(row, c, room);
    if (n == 0 && LinesLeft(row, c) > 0 && !pageEmpty) return false;
    any = any || n > 0;
  }
  return any;
}

bool TextWithin(const LaidRow& row, double room) {
  for (std::size_t c = 0; c < row.cells.size(); ++c)
    if (LinesWithin(row, c, room) != LinesLeft(row, c)) return false;
  return true;
}

LaidRow TakePart(LaidRow& row, double room, double height) {
  LaidRow placed;
  placed.edges = row.edges;
  placed.right = row.right;
  placed.cells.resize(row.cells.size());
  placed.firstLines.resize(row.cells.size());
  for (std::size_t c = 0; c < row.cells.size(); ++c) {
    std::vector<Line>& cell = row.cells[c];
    const std::size_t from = row.from[c];
    const std::size_t n = LinesWithin(row, c, room);
    for (std::size_t k = from; k < from + n; ++k) {
      placed.cells[c].push_back(std::move(cell[k]));
      placed.cells[c].back().top -= row.raised[c];
    }
    const auto& firsts = row.firstLines[c];
    std::size_t f = row.firstFrom[c];
    for (; f < firsts.size() && firsts[f].second < from + n; ++f)
      placed.firstLines[c].emplace_back(firsts[f].first, firsts[f].second - from);
    row.firstFrom[c] = f;
    const double shift =
        from + n < cell.size() ? cell[from + n].top - row.raised[c] - row.textTop : row.bottoms[c] - row.textTop;
    row.from[c] = from + n;
    row.raised[c] += shift;
    row.bottoms[c] -= shift;
  }
  placed.from.assign(placed.cells.size(), 0);
  placed.firstFrom.assign(placed.cells.size(), 0);
  placed.raised.assign(placed.cells.size(), 0);
  placed.height = height;
  row.height = *std::max_element(row.bottoms.begin(), row.bottoms.end()) + row.borderBelow;
  return placed;
}

std::vector<Line> TakeRest(LaidRow& row, std::size_t c,
                           std::vector<std::pair<model::ElementId, std::size_t>>& firstLines) {
  std::vector<Line>& cell = row.cells[c];
  const std::size_t from = row.from[c];
  std::vector<Line> rest;
  rest.reserve(cell.size() - from);
  for (std::size_t k = from; k < cell.size(); ++k) {
    rest.push_back(std::move(cell[k]));
    rest.back().top -= row.raised[c];
  }
  const auto& firsts = row.firstLines[c];
  for (std::size_t f = row.firstFrom[c]; f < firsts.size(); ++f) firstLines.emplace_back(firsts[f].first, firsts[f].second - from);
  row.from[c] = cell.size();
  row.firstFrom[c] = firsts.size();
  return rest;
}

}  // namespace winsim::office::layout::detail
