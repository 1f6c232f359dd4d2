/*
 * Turns raw pointer events into press, release, click, drag, enter and leave calls. The thread's
 * input manager calls the three pointer handlers, which run HitTest against the derived class's
 * gates and rectangle and then fire the matching listener table. The pressed and hovered flags and
 * the last points carry a gesture from one event to the next. A delegate must be created and
 * destroyed on the same thread, since both steps look up the calling thread's manager.
 */
#include "ui/input/InputDelegate.h"

#include "ui/input/InputManager.h"

namespace {

template <typename Table, typename... Args>
void Fire(const Table& table, const Args&... args) {
  for (const auto& entry : table) {
    // An empty std::function would throw when called, so such entries are skipped.
    if (entry.second) entry.second(args...);
  }
}

}  // namespace

// The derived part does not exist yet, so its pure virtual gates must not be called now. The
// manager activates the delegate only at a later Tick.
CWLInputDelegate::CWLInputDelegate() { GetThreadInputManager()->RegisterDelegate(this); }

CWLInputDelegate::~CWLInputDelegate() { GetThreadInputManager()->UnregisterDelegate(this); }

void CWLInputDelegate::OnText(std::string /*text*/, std::uint32_t /*value*/) {}

bool CWLInputDelegate::HitTest(const Vector2f& point) {
  if (!IsHitTestable()) return false;
  if (!enabled_) return false;
  // With checking off, the second gate is not asked at all.
  if (checkHitTestAllowed_ && !IsHitTestAllowed()) return false;
  RectF bounds;
  GetBounds(bounds);
  return bounds.Contains(point);
}

void CWLInputDelegate::OnPointerDown(const Vector2f& point) {
  // Stored even for a miss, because the next move measures its delta from here.
  currentPoint_ = point;
  if (!HitTest(point)) return;
  pressed_ = true;
  downPoint_ = point;
  Fire(pressListeners_, point);
}

void CWLInputDelegate::OnPointerUp(const Vector2f& point) {
  currentPoint_ = point;
  const bool inside = HitTest(point);
  // A release counts if the press began here, even when the pointer has left, or if it lands
  // inside.
  if (!pressed_ && !inside) return;
  pressed_ = false;
  upPoint_ = point;
  Fire(releaseListeners_, point);
  // The press point is tested against the rectangle as it is now, after the release listeners ran.
  if (HitTest(downPoint_) && inside) {
    // The limit is exclusive: with 5 set, a distance of 5 is no click. Such a release then fires
    // neither the inside nor the outside listeners.
    if (clickDistance_ < 0.0f || upPoint_.DistanceToPoint(downPoint_) < clickDistance_) Fire(clickListeners_, point);
    return;
  }
  // Asked again because a release listener may have moved the rectangle or closed a gate.
  if (HitTest(point))
    Fire(releaseInsideListeners_, point);
  else
    Fire(releaseOutsideListeners_, point);
}

void CWLInputDelegate::OnPointerMove(const Vector2f& point) {
  const Vector2f previous = currentPoint_;
  currentPoint_ = point;
  const Vector2f delta(point.x - previous.x, point.y - previous.y);
  // Drags go on outside the rectangle while pressed. From (10, 10) to (13, 8) the delta is (3,
  // -2); a move without a change of position fires nothing.
  if (pressed_ && (point.x != previous.x || point.y != previous.y)) Fire(dragListeners_, point, delta);
  const bool inside = HitTest(point);
  if (inside && !hovered_)
    Fire(enterListeners_, point, delta);
  else if (!inside && hovered_)
    Fire(leaveListeners_, point, delta);
  // Updated after the listeners, so enter and leave alternate. A delegate disabled while hovered
  // gets its leave on the next move.
  hovered_ = inside;
}

void CWLInputDelegate::AddClickListener(std::string name, PointListener listener) {
  clickListeners_[std::move(name)] = std::move(listener);
}
void CWLInputDelegate::AddPressListener(std::string name, PointListener listener) {
  pressListeners_[std::move(name)] = std::move(listener);
}
void CWLInputDelegate::AddDragListener(std::string name, MoveListener listener) {
  dragListeners_[std::move(name)] = std::move(listener);
}
void CWLInputDelegate::AddEnterListener(std::string name, MoveListener listener) {
  enterListeners_[std::move(name)] = std::move(listener);
}
void CWLInputDelegate::AddLeaveListener(std::string name, MoveListener listener) {
  leaveListeners_[std::move(name)] = std::move(listener);
}
void CWLInputDelegate::AddReleaseListener(std::string name, PointListener listener) {
  releaseListeners_[std::move(name)] = std::move(listener);
}
void CWLInputDelegate::AddReleaseInsideListener(std::string name, PointListener listener) {
  releaseInsideListeners_[std::move(name)] = std::move(listener);
}
void CWLInputDelegate::AddReleaseOutsideListener(std::string name, PointListener listener) {
  releaseOutsideListeners_[std::move(name)] = std::move(listener);
}

void CWLInputDelegate::RemoveClickListener(std::string name) { clickListeners_.erase(name); }
void CWLInputDelegate::RemovePressListener(std::string name) { pressListeners_.erase(name); }
void CWLInputDelegate::RemoveDragListener(std::string name) { dragListeners_.erase(name); }
void CWLInputDelegate::RemoveEnterListener(std::string name) { enterListeners_.erase(name); }
void CWLInputDelegate::RemoveLeaveListener(std::string name) { leaveListeners_.erase(name); }
void CWLInputDelegate::RemoveReleaseListener(std::string name) { releaseListeners_.erase(name); }
void CWLInputDelegate::RemoveReleaseInsideListener(std::string name) { releaseInsideListeners_.erase(name); }
void CWLInputDelegate::RemoveReleaseOutsideListener(std::string name) { releaseOutsideListeners_.erase(name); }
