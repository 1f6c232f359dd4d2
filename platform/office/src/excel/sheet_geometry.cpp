/*
 * Converts between three measures: points on the sheet, points within the visible cell area, and
 * pixels of the window. Frozen panes split the cell area in two: columns and rows before frozenAt
 * are laid out from the view's corner, the others from its scroll position, right behind the
 * frozen part. Cells go to the window through ViewX or ViewY and then ClientX or ClientY; a mouse
 * position comes back through ViewAt and then SheetX or SheetY. Nothing here changes the sheet or
 * the view: ScrolledTo returns a new view for the caller to apply.
 */
#include "sheet_geometry.h"

#include <algorithm>

namespace winsim::office::excel {

namespace {
// A point exactly on the cell area's far edge belongs to the cell beyond
// it, which is not shown: look just inside the edge.
constexpr double kInside = 1e-7;
}  // namespace

SheetGeometry::SheetGeometry(const model::Sheet& sheet, const SheetView& view, SIZE clientPixels, int dpi)
    : sheet_(sheet), view_(view), client_(clientPixels), zoom_(sheet.zoom / 100.0) {
  // A point is 1/72 inch: at 150 % zoom and 96 dpi this is 1.5 * 96 / 72 = 2 pixels.
  pixelsPerPoint_ = zoom_ * dpi / 72.0;
}

double SheetGeometry::FrozenWidth() const {
  if (!sheet_.frozenAt) return 0;
  // Counts only the frozen columns from the corner on: with the corner at column 1 and frozenAt at
  // column 3, columns 1 and 2. A corner beyond frozenAt gives 0, not a negative width.
  return std::max(0.0, sheet_.ColumnLeftPt(sheet_.frozenAt->column) - sheet_.ColumnLeftPt(view_.corner.column));
}

double SheetGeometry::FrozenHeight() const {
  if (!sheet_.frozenAt) return 0;
  return std::max(0.0, sheet_.RowTopPt(sheet_.frozenAt->row) - sheet_.RowTopPt(view_.corner.row));
}

// Gives the left edge of a column in the cell area, or nothing when it lies before the first
// column shown in its part. A column too far right still gets a number, so callers compare it with
// AreaWidth.
std::optional<double> SheetGeometry::ViewX(int column) const {
  if (sheet_.frozenAt && column < sheet_.frozenAt->column) {
    if (column < view_.corner.column) return std::nullopt;
    return sheet_.ColumnLeftPt(column) - sheet_.ColumnLeftPt(view_.corner.column);
  }
  if (column < view_.scroll.column) return std::nullopt;
  return FrozenWidth() + sheet_.ColumnLeftPt(column) - sheet_.ColumnLeftPt(view_.scroll.column);
}

std::optional<double> SheetGeometry::ViewY(int row) const {
  if (sheet_.frozenAt && row < sheet_.frozenAt->row) {
    if (row < view_.corner.row) return std::nullopt;
    return sheet_.RowTopPt(row) - sheet_.RowTopPt(view_.corner.row);
  }
  if (row < view_.scroll.row) return std::nullopt;
  return FrozenHeight() + sheet_.RowTopPt(row) - sheet_.RowTopPt(view_.scroll.row);
}

// The reverse of ViewX: the frozen width decides which of the two origins applies.
double SheetGeometry::SheetX(double viewX) const {
  if (viewX < FrozenWidth()) return sheet_.ColumnLeftPt(view_.corner.column) + viewX;
  return sheet_.ColumnLeftPt(view_.scroll.column) + viewX - FrozenWidth();
}

double SheetGeometry::SheetY(double viewY) const {
  if (viewY < FrozenHeight()) return sheet_.RowTopPt(view_.corner.row) + viewY;
  return sheet_.RowTopPt(view_.scroll.row) + viewY - FrozenHeight();
}

// The headings are measured in points, so they grow with the zoom, and the result is negative in a
// window narrower than the row heading.
double SheetGeometry::AreaWidth() const { return client_.cx / pixelsPerPoint_ - kRowHeadingPt; }

double SheetGeometry::AreaHeight() const { return client_.cy / pixelsPerPoint_ - kColumnHeadingPt; }

model::CellArea SheetGeometry::VisibleRange() const {
  const model::CellRef first = sheet_.frozenAt ? view_.corner : view_.scroll;
  model::CellRef last = first;
  // Without room for cells the range stays at its first cell.
  if (AreaWidth() > 0 && AreaHeight() > 0)
    last = sheet_.CellAt(SheetX(AreaWidth() - kInside), SheetY(AreaHeight() - kInside));
  last.row = std::max(last.row, first.row);
  last.column = std::max(last.column, first.column);
  return {first, last};
}

bool SheetGeometry::FullyVisible(model::CellRef cell) const {
  const auto x = ViewX(cell.column);
  const auto y = ViewY(cell.row);
  if (!x || !y) return false;
  // A cell of the scrolling part may not hide under the frozen part.
  const bool scrollingColumn = !sheet_.frozenAt || cell.column >= sheet_.frozenAt->column;
  const bool scrollingRow = !sheet_.frozenAt || cell.row >= sheet_.frozenAt->row;
  if ((scrollingColumn && *x < FrozenWidth()) || (scrollingRow && *y < FrozenHeight())) return false;
  // The right and bottom edges must fit too; a cell ending exactly on the edge counts as visible.
  return *x + sheet_.ColumnWidthPt(cell.column) <= AreaWidth() && *y + sheet_.RowHeightPt(cell.row) <= AreaHeight();
}

// Puts the cell first in the scrolling part. A frozen column or row leaves its direction alone:
// with frozenAt at C3, going to A10 changes only the row.
SheetView SheetGeometry::ScrolledTo(model::CellRef cell) const {
  SheetView view = view_;
  const model::CellRef frozen = sheet_.frozenAt.value_or(model::CellRef{1, 1});
  if (cell.column >= frozen.column) view.scroll.column = cell.column;
  if (cell.row >= frozen.row) view.scroll.row = cell.row;
  // Without frozen panes the corner and the scroll position are the same cell and must move
  // together.
  if (!sheet_.frozenAt) view.corner = view.scroll;
  return view;
}

double SheetGeometry::ClientX(double viewX) const { return (viewX + kRowHeadingPt) * pixelsPerPoint_; }

double SheetGeometry::ClientY(double viewY) const { return (viewY + kColumnHeadingPt) * pixelsPerPoint_; }

// The reverse of ClientX and ClientY. Over the headings the result is negative.
std::pair<double, double> SheetGeometry::ViewAt(int clientX, int clientY) const {
  return {clientX / pixelsPerPoint_ - kRowHeadingPt, clientY / pixelsPerPoint_ - kColumnHeadingPt};
}

}  // namespace winsim::office::excel
