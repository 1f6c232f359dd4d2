// A table row laid out apart from the page: its cells' lines at their
// widths inside their margins, its height from its borders, margins and
// set height, and the parts it breaks into where a page ends.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "office/layout/document_layout.h"

namespace winsim::office::layout::detail {

struct LaidRow {
  std::vector<std::vector<Line>> cells;  // lines at y from the row's top (its top border included)
  std::vector<std::vector<std::pair<model::ElementId, std::size_t>>> firstLines;  // paragraph, line in its cell
  // A row over many pages gives its lines away part by part: per cell, the
  // first line and first paragraph not given yet, and how far the lines
  // left have moved up since the row was laid (each part starts at the
  // top), so a part costs its own lines, not the whole cell's.
  std::vector<std::size_t> from;
  std::vector<std::size_t> firstFrom;
  std::vector<double> raised;
  std::vector<double> edges;    // x of each cell's left edge, then the row's right edge
  std::vector<double> bottoms;  // where each cell's content ends, its bottom margin included, from the row's top
  double height = 0;
  double right = 0;        // the row's right edge
  double textTop = 0;      // where a cell's text starts: the top border and margin
  double borderBelow = 0;  // the table's bottom border, under its last row
  double partBelow = 0;    // under a part of the row a page ends: the cells' bottom margin and border
  std::size_t length = 0;  // story positions the row takes, its end mark included
  bool splits = false;     // the row may break across pages
};

// Where a table's rows go: the text column and what its paragraphs follow.
struct RowPlace {
  double left = 0;   // the text column's left edge on the page
  double width = 0;  // the text column's width, shared by cells of no width
  int compatibilityMode = 15;
  double tabStopPt = 36;
  const std::vector<model::InlineShape>* shapes = nullptr;
};

// Row r of the table, starting at story position start.
LaidRow LayRow(const model::Table& table, std::size_t r, std::size_t start, const RowPlace& place);

// Story positions a row takes: its cells' paragraphs and marks, the rows of
// tables nested in them, its end mark.
std::size_t RowLength(const model::TableRow& row);

// Whether the row breaks with room (points from its top) left on the page:
// rows may, as Word lets them unless they say otherwise, when every cell
// keeps at least its first line there (on a page of its own, whatever fits).
bool BreaksWithin(const LaidRow& row, double room, bool pageEmpty);

// Whether all of the row's text fits in room: only spacing and margins reach over.
bool TextWithin(const LaidRow& row, double room);

// Takes from the row the lines of each cell that fit in room, as a part as
// tall as height; the row keeps the others, moved up to start its next part.
LaidRow TakePart(LaidRow& row, double room, double height);

// The lines of cell c not given to a part yet, moved to where they stand in
// the row's next part (each with its paragraphs' first lines, counted from
// the first of them), for placing on a page.
std::vector<Line> TakeRest(LaidRow& row, std::size_t c, std::vector<std::pair<model::ElementId, std::size_t>>& firstLines);

}  // namespace winsim::office::layout::detail
