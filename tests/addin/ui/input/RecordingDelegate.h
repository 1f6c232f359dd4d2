// A delegate over a fixed rectangle that writes every gesture it sees into a
// shared log, e.g. "A:press(10,10)".
#pragma once

#include <string>
#include <vector>

#include "ui/input/InputDelegate.h"

// Records the gestures of an input delegate as text lines in a log that several delegates can
// share, each line starting with the delegate's name. The constructor hooks one listener to each
// gesture, and all of them write through one formatting method. Tests set the bounds, the hit-test
// answers and a text callback from outside. The log is not owned and must outlive the delegate.
class RecordingDelegate : public CWLInputDelegate {
 public:
  RecordingDelegate(std::string name, RectF bounds, std::vector<std::string>* log)
      : name_(std::move(name)), bounds_(bounds), log_(log) {
    // The listeners hold this object's address, so it must stay where it was built. A test can
    // silence one by removing the name "log".
    AddPressListener("log", [this](const Vector2f& p) { Write("press", p); });
    AddReleaseListener("log", [this](const Vector2f& p) { Write("release", p); });
    AddClickListener("log", [this](const Vector2f& p) { Write("click", p); });
    AddReleaseInsideListener("log", [this](const Vector2f& p) { Write("releaseInside", p); });
    AddReleaseOutsideListener("log", [this](const Vector2f& p) { Write("releaseOutside", p); });
    AddDragListener("log", [this](const Vector2f& p, const Vector2f& d) { Write("drag", p, &d); });
    AddEnterListener("log", [this](const Vector2f& p, const Vector2f& d) { Write("enter", p, &d); });
    AddLeaveListener("log", [this](const Vector2f& p, const Vector2f& d) { Write("leave", p, &d); });
  }

  bool IsHitTestable() override { return hitTestable; }
  bool IsHitTestAllowed() override { return hitTestAllowed; }
  bool ReservedQuery() override { return false; }
  void GetBounds(RectF& bounds) override { bounds = bounds_; }
  void OnText(std::string text, std::uint32_t value) override {
    log_->push_back(name_ + ":text(" + text + "," + std::to_string(value) + ")");
    // The line is written first, so it stands in the log whatever the callback does to other
    // delegates.
    if (onText) onText();
  }

  void SetBounds(const RectF& bounds) { bounds_ = bounds; }

  bool hitTestable = true;
  bool hitTestAllowed = true;
  std::function<void()> onText;

 private:
  static std::string Number(float v) {
    const long whole = static_cast<long>(v);
    // Whole values print without decimals, 50 as "50", while 10.5 prints as "10.500000". The value
    // must fit in a long.
    return static_cast<float>(whole) == v ? std::to_string(whole) : std::to_string(v);
  }
  void Write(const char* what, const Vector2f& p, const Vector2f* delta = nullptr) {
    std::string line = name_ + ":" + what + "(" + Number(p.x) + "," + Number(p.y);
    // Only gestures with a movement add it, after a semicolon: "A:drag(90,90;40,40)".
    if (delta != nullptr) line += ";" + Number(delta->x) + "," + Number(delta->y);
    log_->push_back(line + ")");
  }

  std::string name_;
  RectF bounds_;
  std::vector<std::string>* log_;
};
