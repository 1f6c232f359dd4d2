// Anchors, bounds and the conversions between node, world and screen space.
#include <vector>

#include "ui/tree/WLNode.h"

// Converts points, rectangles and scales between three spaces by walking the parent links. Local
// space is a node's own, before its scale and position; world space is what the root's transform
// leaves; screen space adds the window's screen origin. Bounds start from the content size, are
// shifted by the anchor and then pass outwards through the same conversions. Nothing is cached, so
// a result holds only until a position, a scale or the window changes.
Vector2f CWLNode::GetAnchorOffset() {
  const Vector2f size = GetContentSize();
  const float hw = size.x / 2.0f;
  const float hh = size.y / 2.0f;
  switch (anchor) {
    // The offset moves the content's centre away from the node's origin. For a size of 100 by 40,
    // case 1 gives (50, 20), so the bounds run from (0, 0) to (100, 40) with the origin at their
    // top left; case 8 puts it at the bottom right, the default in the centre.
    case 1: return {hw, hh};
    case 2: return {0.0f, hh};
    case 3: return {-hw, hh};
    case 4: return {hw, 0.0f};
    case 5: return {-hw, 0.0f};
    case 6: return {hw, -hh};
    case 7: return {0.0f, -hh};
    case 8: return {-hw, -hh};
    default: return {0.0f, 0.0f};
  }
}

RectF CWLNode::GetLocalBounds() {
  const Vector2f size = GetContentSize();
  const Vector2f offset = GetAnchorOffset();
  RectF r;
  r.left = -size.x / 2.0f + offset.x;
  r.top = -size.y / 2.0f + offset.y;
  r.right = r.left + size.x;
  r.bottom = r.top + size.y;
  return r;
}

RectF CWLNode::GetWorldBounds() { return LocalRectToWorld(GetLocalBounds()); }

Vector2f CWLNode::LocalToWorld(Vector2f p) const {
  for (const CWLNode* n = this; n != nullptr; n = n->parent) {
    // Scale comes before position at each level. A local x of 5 in a node at 10 with scale 2,
    // under a root at 100 with scale 0.5, becomes 20 and then 110.
    p.x = p.x * n->scale.x + n->position.x;
    p.y = p.y * n->scale.y + n->position.y;
  }
  return p;
}

RectF CWLNode::LocalRectToWorld(const RectF& r) const {
  // Two corners are enough because nodes do not rotate; a negative scale leaves them swapped.
  const Vector2f a = LocalToWorld({r.left, r.top});
  const Vector2f b = LocalToWorld({r.right, r.bottom});
  RectF out;
  out.left = a.x;
  out.top = a.y;
  out.right = b.x;
  out.bottom = b.y;
  return out;
}

Vector2f CWLNode::GetWorldScale(Vector2f s) const {
  for (const CWLNode* n = this; n != nullptr; n = n->parent) {
    s.x *= n->scale.x;
    s.y *= n->scale.y;
  }
  return s;
}

Vector2f CWLNode::WorldToLocal(Vector2f p) const {
  // The inverse must begin at the root, but links lead only upwards, so the path is collected and
  // walked backwards. 110 in the example of LocalToWorld becomes 20, then 5. No scale on the path
  // may be 0.
  std::vector<const CWLNode*> path;
  for (const CWLNode* n = this; n != nullptr; n = n->parent) path.push_back(n);
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    p.x = (p.x - (*it)->position.x) / (*it)->scale.x;
    p.y = (p.y - (*it)->position.y) / (*it)->scale.y;
  }
  return p;
}

RectF CWLNode::WorldRectToLocal(const RectF& r) const {
  const Vector2f a = WorldToLocal({r.left, r.top});
  const Vector2f b = WorldToLocal({r.right, r.bottom});
  RectF out;
  out.left = a.x;
  out.top = a.y;
  out.right = b.x;
  out.bottom = b.y;
  return out;
}

Vector2f CWLNode::WorldToLocalScale(Vector2f s) const {
  for (const CWLNode* n = this; n != nullptr; n = n->parent) {
    s.x /= n->scale.x;
    s.y /= n->scale.y;
  }
  return s;
}

POINT CWLNode::WindowOrigin() const {
  RECT rect{};
  // Without a window the origin is (0, 0), which makes screen and world coordinates equal.
  if (windowHandle == nullptr || !GetWindowRect(windowHandle, &rect)) return POINT{0, 0};
  return POINT{rect.left, rect.top};
}

Vector2f CWLNode::WorldToScreen(Vector2f p) const {
  const POINT o = WindowOrigin();
  return {p.x + static_cast<float>(o.x), p.y + static_cast<float>(o.y)};
}

RectF CWLNode::WorldRectToScreen(const RectF& r) const {
  const POINT o = WindowOrigin();
  RectF out = r;
  out.left += static_cast<float>(o.x);
  out.right += static_cast<float>(o.x);
  out.top += static_cast<float>(o.y);
  out.bottom += static_cast<float>(o.y);
  return out;
}

RectF CWLNode::GetScreenBounds() { return WorldRectToScreen(GetWorldBounds()); }

Vector2f CWLNode::ScreenToWorld(Vector2f p) const {
  const POINT o = WindowOrigin();
  return {p.x - static_cast<float>(o.x), p.y - static_cast<float>(o.y)};
}

RectF CWLNode::ScreenRectToWorld(const RectF& r) const {
  const POINT o = WindowOrigin();
  RectF out = r;
  out.left -= static_cast<float>(o.x);
  out.right -= static_cast<float>(o.x);
  out.top -= static_cast<float>(o.y);
  out.bottom -= static_cast<float>(o.y);
  return out;
}

void CWLNode::SetPositionFromControlRect(const RECT* recordedRect, HWND pageWindow, HWND control) {
  if (recordedRect != nullptr) {
    position = Vector2f(static_cast<float>(recordedRect->left), static_cast<float>(recordedRect->top));
    return;
  }
  RECT controlRect{};
  RECT pageRect{};
  GetWindowRect(control, &controlRect);
  GetWindowRect(pageWindow, &pageRect);
  // Both rectangles are in screen coordinates, so the window's own place cancels out: a control at
  // 340 on a page at 300 gives 40.
  position = Vector2f(static_cast<float>(controlRect.left - pageRect.left),
                      static_cast<float>(controlRect.top - pageRect.top));
}
