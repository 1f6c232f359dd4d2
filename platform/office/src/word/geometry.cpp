#include "word/geometry.h"

#include <algorithm>
#include <cmath>

#include "win32/window.h"

namespace winsim::office::word {

ViewGeometry::ViewGeometry(DocState& doc)
    : layout_(doc.Layout()),
      dpiX_(doc.session.Dpi(false)),
      dpiY_(doc.session.Dpi(true)),
      zoom_(doc.view.zoom),
      scroll_(doc.view.scroll) {
  RECT client{};
  if (doc.windows.page != nullptr && GetClientRect(doc.windows.page, &client)) {
    clientWidth_ = client.right - client.left;
    clientHeight_ = client.bottom - client.top;
    ClientToScreen(doc.windows.page, &origin_);
  }
  double top = Gap();
  tops_.reserve(layout_.Pages().size() + 1);
  for (const layout::Page& page : layout_.Pages()) {
    tops_.push_back(top);
    top += page.setup.heightPt * PixelsPerPoint(true) + Gap();
  }
  tops_.push_back(top);
  // Pages may have gone since the window was scrolled: the offset stays in range.
  if (scroll_ > MaxScroll()) doc.view.scroll = scroll_ = MaxScroll();
}

double ViewGeometry::PixelsPerPoint(bool vertical) const { return (vertical ? dpiY_ : dpiX_) / 72.0 * zoom_ / 100.0; }

double ViewGeometry::ScrollRange() const { return tops_.back(); }

double ViewGeometry::MaxScroll() const { return std::max(0.0, ScrollRange() - clientHeight_); }

double ViewGeometry::PageTop(std::size_t page) const { return tops_[std::min(page, tops_.size() - 1)]; }

double ViewGeometry::PageLeft(std::size_t page) const {
  const auto& pages = layout_.Pages();
  const double width = page < pages.size() ? pages[page].setup.widthPt * PixelsPerPoint(false) : 0;
  return (clientWidth_ - width) / 2;
}

double ViewGeometry::ScreenX(std::size_t page, double xPt) const {
  return origin_.x + PageLeft(page) + xPt * PixelsPerPoint(false);
}

double ViewGeometry::ScreenY(std::size_t page, double yPt) const {
  return origin_.y + PageTop(page) - scroll_ + yPt * PixelsPerPoint(true);
}

std::optional<PagePosition> ViewGeometry::PageAt(double screenX, double screenY) const {
  const auto& pages = layout_.Pages();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const ScreenRect r = PageRect(i);
    if (screenX < r.left || screenX >= r.left + r.width || screenY < r.top || screenY >= r.top + r.height) continue;
    return PagePosition{i, (screenX - r.left) / PixelsPerPoint(false), (screenY - r.top) / PixelsPerPoint(true)};
  }
  return std::nullopt;
}

ScreenRect ViewGeometry::RangeRect(std::size_t start, std::size_t end) const {
  const layout::Box from = layout_.PositionOf(start);
  double widthPt = 0;
  if (end > start) {
    const layout::Box to = layout_.PositionOf(end);
    if (to.page == from.page && to.top == from.top) {
      widthPt = to.left - from.left;
    } else {
      // A range over several lines: to the end of its first line.
      for (const layout::Line& line : layout_.Lines())
        if (line.page == from.page && line.top == from.top && !line.x.empty()) widthPt = line.x.back() - from.left;
    }
  }
  return {ScreenX(from.page, from.left), ScreenY(from.page, from.top), widthPt * PixelsPerPoint(false),
          from.height * PixelsPerPoint(true)};
}

ScreenRect ViewGeometry::ShapeRect(const model::FloatingShape& shape) const {
  const layout::Box box = layout_.ShapeBox(shape);
  return {ScreenX(box.page, box.left), ScreenY(box.page, box.top), box.width * PixelsPerPoint(false),
          box.height * PixelsPerPoint(true)};
}

ScreenRect ViewGeometry::PageRect(std::size_t page) const {
  const model::PageSetup& s = layout_.Pages().at(page).setup;
  return {ScreenX(page, 0), ScreenY(page, 0), s.widthPt * PixelsPerPoint(false), s.heightPt * PixelsPerPoint(true)};
}

ScreenRect ViewGeometry::BodyRect(std::size_t page) const {
  const model::PageSetup& s = layout_.Pages().at(page).setup;
  return {ScreenX(page, s.leftPt), ScreenY(page, s.topPt), (s.widthPt - s.leftPt - s.rightPt) * PixelsPerPoint(false),
          (s.heightPt - s.topPt - s.bottomPt) * PixelsPerPoint(true)};
}

ScreenRect ViewGeometry::InlineRect(std::size_t position, const model::InlineShape& shape) const {
  const layout::Box at = layout_.PositionOf(position);
  // The picture stands on the line's baseline.
  double baseline = at.height;
  for (const layout::Line& line : layout_.Lines())
    if (line.page == at.page && line.top == at.top) baseline = line.baseline;
  const double top = at.top + std::max(0.0, baseline - shape.heightPt);
  return {ScreenX(at.page, at.left), ScreenY(at.page, top), shape.widthPt * PixelsPerPoint(false),
          shape.heightPt * PixelsPerPoint(true)};
}

void SetScroll(DocState& doc, double scroll) {
  const ViewGeometry geometry(doc);
  doc.view.scroll = std::clamp(scroll, 0.0, geometry.MaxScroll());
  doc.Repaint();
}

void ClampScroll(DocState& doc) { SetScroll(doc, doc.view.scroll); }

}  // namespace winsim::office::word
