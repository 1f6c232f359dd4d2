#include "setup/FramelessWindow.h"

#include <QColor>
#include <QDialog>
#include <QGraphicsDropShadowEffect>
#include <QIcon>
#include <QVariant>
#include <QVBoxLayout>

namespace setup {

namespace {
// The shadow's blur, and the margin the window leaves around the frame for it.
constexpr int kShadowMargin = 7;
}

QWidget* makeFramelessWindow(QDialog& window) {
  window.setWindowIcon(QIcon(QStringLiteral(":/new/prefix1/Resources/logo.ico")));
  window.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  window.setAttribute(Qt::WA_TranslucentBackground);
  window.setAttribute(Qt::WA_QuitOnClose);

  auto* frame = new QWidget(&window);
  frame->setAttribute(Qt::WA_StyledBackground);
  frame->setProperty("mode", QStringLiteral("white"));
  auto* shadow = new QGraphicsDropShadowEffect(frame);
  shadow->setBlurRadius(kShadowMargin);
  shadow->setColor(QColor(QStringLiteral("#30373F")));
  shadow->setOffset(0, 0);
  frame->setGraphicsEffect(shadow);
  return frame;
}

void layOutFramelessWindow(QDialog& window, QWidget* frame, QWidget* banners, QWidget* pages) {
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(banners);
  column->addWidget(pages);
  auto* outer = new QVBoxLayout(&window);
  outer->setContentsMargins(kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin);
  outer->addWidget(frame);
}

}  // namespace setup
