// A picture stretched over a box of any size as a nine-grid: the border keeps
// its width, the centre stretches.
#pragma once

#include <cstdint>

#include "ui/controls/WLImageControl.h"

// Holds a target size and four border widths beside the picture inherited from CWLImageControl.
// OnDraw passes the picture's size and the insets to ComputeScale9Pieces and draws the resulting
// pieces into the node's world bounds. The setters only store values, so new insets show at the
// next draw.
class CWLScale9Image : public CWLImageControl {
 public:
  explicit CWLScale9Image(std::string nodeName);

  Vector2f GetContentSize() override { return size; }
  void OnDraw(HDC dc) override;

  void SetSize(Vector2f value) { size = value; }
  void SetSize(float w, float h) { size = Vector2f(w, h); }
  void SetWidth(float w) { size.x = w; }
  void SetHeight(float h) { size.y = h; }
  void SetSizeFromControl(HWND window);
  void SetWidthFromControl(HWND window);
  void SetHeightFromControl(HWND window);
  Vector2f GetSize() const { return size; }

  void SetInsetLeft(std::int32_t value) { insets.left = static_cast<float>(value); }
  void SetInsetTop(std::int32_t value) { insets.top = static_cast<float>(value); }
  void SetInsetRight(std::int32_t value) { insets.right = static_cast<float>(value); }
  void SetInsetBottom(std::int32_t value) { insets.bottom = static_cast<float>(value); }
  void SetInsets(std::int32_t all) { SetInsets(all, all, all, all); }
  void SetInsets(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
  // The rectangle carries four border widths, not edges: RectF(5, 5, 5, 5) would give right and
  // bottom borders of 10, because that constructor adds a size to a position.
  void SetInsets(const RectF& value) { insets = value; }
  RectF GetInsets() const { return insets; }

 private:
  Vector2f size;
  RectF insets;
};
