/*
 * Lets a dialog be dragged by a strip of its own: a left press inside it stores the local point,
 * and later moves shift the dialog by the distance from there.
 */
#include "setup/TitleDrag.h"

#include <QDialog>
#include <QMouseEvent>
#include <QWindow>
#include <cmath>

namespace setup {
namespace {
// Floor after adding 0.5 sends halves upward on both sides of zero: 1.5 gives 2, -1.5 gives -1.
QPoint roundedHalfUp(const QPointF& p) {
  return {static_cast<int>(std::floor(p.x() + 0.5)), static_cast<int>(std::floor(p.y() + 0.5))};
}
}  // namespace

bool TitleDrag::press(QMouseEvent* event, const QRect& stripGeometry) {
  const QPoint position = roundedHalfUp(event->localPos());
  if (!stripGeometry.contains(position)) return false;
  if (event->button() == Qt::LeftButton) {
    pressed_ = true;
    pressPosition_ = position;
  }
  return true;
}

void TitleDrag::move(QDialog* dialog, QMouseEvent* event) {
  if (pressed_) dialog->move(dialog->pos() + (roundedHalfUp(event->localPos()) - pressPosition_));
}

void startSystemMove(QWidget* window) {
  // WM_SYSCOMMAND with SC_MOVE | HTCAPTION: the window manager moves it.
  if (QWindow* handle = window->windowHandle()) handle->startSystemMove();
}

}  // namespace setup
