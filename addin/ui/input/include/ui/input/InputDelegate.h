// The base of anything that takes pointer gestures over a screen rectangle:
// press, release, click, drag, enter and leave. A derived class supplies the
// rectangle and two gates; the delegate turns the raw events that the input
// manager delivers into gestures and calls its owner's named listeners. It
// registers with the thread's input manager for its whole life.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "ui/geometry/RectF.h"
#include "ui/geometry/Vector2f.h"

class CWLInputDelegate {
 public:
  using PointListener = std::function<void(const Vector2f&)>;
  using MoveListener = std::function<void(const Vector2f& point, const Vector2f& delta)>;

  CWLInputDelegate();
  virtual ~CWLInputDelegate();
  CWLInputDelegate(const CWLInputDelegate&) = delete;
  CWLInputDelegate& operator=(const CWLInputDelegate&) = delete;

  // Reserved slots; nothing in the toolkit calls them.
  virtual void ReservedHookA(std::uint64_t) {}
  virtual void ReservedHookB(std::uint64_t) {}
  // The first gate of the hit test.
  virtual bool IsHitTestable() = 0;
  // The second gate, asked only while checking it is on.
  virtual bool IsHitTestAllowed() = 0;
  virtual bool ReservedQuery() = 0;
  // The rectangle (screen pixels) the delegate reacts to.
  virtual void GetBounds(RectF& bounds) = 0;
  virtual void OnText(std::string text, std::uint32_t value);

  // Raw events from the input manager.
  void OnPointerDown(const Vector2f& point);
  void OnPointerUp(const Vector2f& point);
  void OnPointerMove(const Vector2f& point);
  void OnRightPointerDown(const Vector2f&) {}
  void OnRightPointerUp(const Vector2f&) {}

  bool HitTest(const Vector2f& point);

  // Negative: a release inside is a click however far the pointer went.
  void SetClickDistance(float distance) { clickDistance_ = distance; }
  void SetCheckHitTestAllowed(bool check) { checkHitTestAllowed_ = check; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool IsEnabled() const { return enabled_; }
  bool IsPressed() const { return pressed_; }

  // A listener replaces one of the same name; tables are walked in name
  // order. A listener must not remove an entry of the table being walked.
  void AddClickListener(std::string name, PointListener listener);
  void AddPressListener(std::string name, PointListener listener);
  void AddDragListener(std::string name, MoveListener listener);
  void AddEnterListener(std::string name, MoveListener listener);
  void AddLeaveListener(std::string name, MoveListener listener);
  void AddReleaseListener(std::string name, PointListener listener);
  void AddReleaseInsideListener(std::string name, PointListener listener);
  void AddReleaseOutsideListener(std::string name, PointListener listener);
  void RemoveClickListener(std::string name);
  void RemovePressListener(std::string name);
  void RemoveDragListener(std::string name);
  void RemoveEnterListener(std::string name);
  void RemoveLeaveListener(std::string name);
  void RemoveReleaseListener(std::string name);
  void RemoveReleaseInsideListener(std::string name);
  void RemoveReleaseOutsideListener(std::string name);

 private:
  float clickDistance_ = -1.0f;
  bool checkHitTestAllowed_ = true;
  bool pressed_ = false;
  Vector2f downPoint_;
  Vector2f upPoint_;
  bool hovered_ = false;
  Vector2f currentPoint_;
  bool enabled_ = true;
  std::map<std::string, PointListener> clickListeners_;
  std::map<std::string, PointListener> pressListeners_;
  std::map<std::string, MoveListener> dragListeners_;
  std::map<std::string, MoveListener> enterListeners_;
  std::map<std::string, MoveListener> leaveListeners_;
  std::map<std::string, PointListener> releaseListeners_;
  std::map<std::string, PointListener> releaseInsideListeners_;
  std::map<std::string, PointListener> releaseOutsideListeners_;
};
