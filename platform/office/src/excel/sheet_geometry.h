// Where a sheet's cells stand in its "EXCEL7" window. The client area
// starts with the row headings (26.5 pt wide) and the column headings
// (15.25 pt high), both scaled with the zoom, so a client point moved by
// -26.5/-15.25 points at zoom 100 lands exactly on the cell area, as the
// add-in expects. Past the headings, "view" coordinates are unzoomed points
// from the cell area's corner: with frozen panes the frozen rows and
// columns (from the frozen area's corner) come first, then the scrolling
// part from its first cell.
//
//   client pixel = (view + heading) * zoom * dpi / 72
#pragma once

#include <optional>
#include <utility>

#include "excel_objects.h"

namespace winsim::office::excel {

inline constexpr double kRowHeadingPt = 26.5;
inline constexpr double kColumnHeadingPt = 15.25;

class SheetGeometry {
 public:
  SheetGeometry(const model::Sheet& sheet, const SheetView& view, SIZE clientPixels, int dpi);

  // A cell's corner in view points; nothing when it is scrolled out of
  // sight (left of or above the scrolling part).
  std::optional<double> ViewX(int column) const;
  std::optional<double> ViewY(int row) const;
  // The sheet point (points from A1's corner) at a view point.
  double SheetX(double viewX) const;
  double SheetY(double viewY) const;

  // The cell area's size in view points.
  double AreaWidth() const;
  double AreaHeight() const;
  model::CellArea VisibleRange() const;
  bool FullyVisible(model::CellRef cell) const;
  // The view that shows cell (the scrolling part moved so it starts there).
  SheetView ScrolledTo(model::CellRef cell) const;

  // Client pixels <-> view points.
  double ClientX(double viewX) const;
  double ClientY(double viewY) const;
  std::pair<double, double> ViewAt(int clientX, int clientY) const;

 private:
  double FrozenWidth() const;
  double FrozenHeight() const;

  const model::Sheet& sheet_;
  SheetView view_;
  SIZE client_;
  double pixelsPerPoint_;  // zoom included
  double zoom_;
};

}  // namespace winsim::office::excel
