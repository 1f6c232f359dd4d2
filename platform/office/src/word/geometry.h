// Where pages, text and shapes of a document show on the screen, in print
// layout at the window's zoom and scroll:
//   - pixels = points x dpi / 72 x zoom / 100;
//   - a gap of 10 px x zoom / 100 above, between and below the pages, each
//     page centred in the document window;
//   - the scroll range H = gap + sum(page height + gap); the offset s runs
//     over [0, max(0, H - h)], h the document window's client height.
// Every geometric member (GetPoint, RangeFromPoint, Information, Page,
// Rectangle, scrolling, clicks) goes through this one class, so they agree.
#pragma once

#include <optional>
#include <vector>

#include "word/session.h"

namespace winsim::office::word {

struct ScreenRect {
  double left = 0, top = 0, width = 0, height = 0;
};

struct PagePosition {
  std::size_t page = 0;  // from 0
  double x = 0, y = 0;   // points from the page corner
};

class ViewGeometry {
 public:
  explicit ViewGeometry(DocState& doc);

  double PixelsPerPoint(bool vertical) const;
  double Gap() const { return 10.0 * zoom_ / 100.0; }
  double ScrollRange() const;  // H
  double ClientHeight() const { return clientHeight_; }
  double MaxScroll() const;
  double Scroll() const { return scroll_; }

  // A page's top in the scroll range and its left in the window's client.
  double PageTop(std::size_t page) const;
  double PageLeft(std::size_t page) const;
  // Screen pixels of a point given in points from a page's corner.
  double ScreenX(std::size_t page, double xPt) const;
  double ScreenY(std::size_t page, double yPt) const;
  // The page under a screen point and the point on it; nothing off the pages.
  std::optional<PagePosition> PageAt(double screenX, double screenY) const;

  ScreenRect RangeRect(std::size_t start, std::size_t end) const;
  ScreenRect ShapeRect(const model::FloatingShape& shape) const;
  ScreenRect PageRect(std::size_t page) const;
  ScreenRect BodyRect(std::size_t page) const;  // the page inside its margins
  // The screen box of an inline picture at a story position.
  ScreenRect InlineRect(std::size_t position, const model::InlineShape& shape) const;

  const layout::DocumentLayout& Layout() const { return layout_; }

 private:
  const layout::DocumentLayout& layout_;
  double dpiX_, dpiY_;
  long zoom_;
  double scroll_;
  double clientWidth_ = 0, clientHeight_ = 0;
  POINT origin_{};  // the client area's top-left on the screen
  // Each page's top in the scroll range, then H: a paint asks for every
  // page's top, so they are summed once, not once per page.
  std::vector<double> tops_;
};

// Puts the scroll offset back in its range (after a change of zoom, size or
// pages) or sets it, clamped.
void SetScroll(DocState& doc, double scroll);
void ClampScroll(DocState& doc);

}  // namespace winsim::office::word
