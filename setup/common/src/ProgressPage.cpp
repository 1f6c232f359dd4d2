/*
 * Shows a progress bar with a text label under it, styled by the Look passed in. The constructor
 * fixes colours, spacing and label placement; afterwards setValue() moves the bar and rewrites the
 * label together.
 */
#include "setup/ProgressPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVariant>
#include <QVBoxLayout>

#include "setup/SetupScale.h"

namespace setup {

ProgressPage::ProgressPage(const Look& look, QWidget* parent) : QWidget(parent), labelPattern_(look.labelPattern) {
  bar_ = new QProgressBar(this);
  bar_->setFixedSize(scaled(582), scaled(12));
  bar_->setTextVisible(false);
  bar_->setAlignment(Qt::AlignCenter);
  // All four parts are 0 to 255 integers, so an opaque QColor(49, 202, 132) becomes
  // rgba(49,202,132,255).
  const QString rgba = QStringLiteral("rgba(%1,%2,%3,%4)")
                           .arg(look.chunk.red())
                           .arg(look.chunk.green())
                           .arg(look.chunk.blue())
                           .arg(look.chunk.alpha());
  // Both gradient stops receive the same colour, so the chunk is filled evenly. This sheet belongs
  // to the bar itself and therefore wins over QProgressBar rules set further up.
  bar_->setStyleSheet(QStringLiteral("QProgressBar{background:transparent;border:none;border-radius:5px;}"
                                     "QProgressBar::chunk{border:none;border-radius:5px;"
                                     "background:qlineargradient(spread:pad,x1:0,y1:0,x2:1,y2:0,stop:0 %1,"
                                     "stop:1 %1);}")
                          .arg(rgba));
  label_ = new QLabel(this);
  label_->setProperty("mode", QStringLiteral("t2black"));
  label_->setAlignment(Qt::AlignCenter);

  auto* column = new QVBoxLayout(this);
  // A negative spacing means that the layout keeps its style's default.
  if (look.spacing >= 0) column->setSpacing(scaled(look.spacing));
  column->addStretch();
  column->addWidget(bar_, look.barStretch, Qt::AlignHCenter);
  if (look.labelPlacement == LabelPlacement::BetweenStretches) {
    auto* labelRow = new QHBoxLayout;
    labelRow->addStretch();
    labelRow->addWidget(label_);
    labelRow->addStretch();
    column->addLayout(labelRow);
  } else {
    column->addWidget(label_, 0, Qt::AlignHCenter);
  }
  column->addStretch();
}

void ProgressPage::setValue(int value) {
  bar_->setValue(value);
  // The pattern is kept unfilled and expanded anew on each call: "%1%" with 40 gives "40%".
  label_->setText(labelPattern_.arg(value));
}

}  // namespace setup
