// One pointer event as the pages post it: what happened, where on the
// screen, and when on the application clock.
#pragma once

#include <cstdint>

#include "ui/geometry/Vector2f.h"

enum PointerEventKind : std::int32_t {
  PointerLeftDown = 1,
  PointerRightDown = 2,
  PointerLeftUp = 3,
  PointerRightUp = 4,
  PointerMove = 5,
};

struct PointerEvent {
  std::int32_t kind = 0;
  Vector2f point;
  double time = 0.0;
};
