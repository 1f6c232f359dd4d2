// A page-like root with a display scale; the bitmap to draw into is Canvas.
#pragma once

#include <cstdint>

#include <gdi/gdi.h>
#include <windows.h>

#include "../CanvasSupport.h"
#include "ui/tree/WLNode.h"

class ScaledRoot : public CWLNode {
 public:
  explicit ScaledRoot(float displayScale) : CWLNode("page") {
    MarkAsPageRoot(nullptr);
    SetScale(displayScale);
  }
  void Invalidate(const RectF*) override {}
  float GetScale(std::int32_t axis) override { return axis == 0 ? scale.x : scale.y; }
};
