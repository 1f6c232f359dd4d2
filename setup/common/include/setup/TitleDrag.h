// Dragging a frameless dialog by its title strip.
#pragma once

#include <QPoint>
#include <QRect>

class QDialog;
class QMouseEvent;
class QWidget;

namespace setup {

class TitleDrag {
 public:
  // True when the press was taken (left button inside the strip, or any
  // other button inside it, which is swallowed); false: pass it on.
  bool press(QMouseEvent* event, const QRect& stripGeometry);
  void move(QDialog* dialog, QMouseEvent* event);
  void release() { pressed_ = false; }
  bool pressed() const { return pressed_; }

 private:
  bool pressed_ = false;
  QPoint pressPosition_;
};

// The system move of a frameless main window: as a press on the title bar.
void startSystemMove(QWidget* window);

}  // namespace setup
