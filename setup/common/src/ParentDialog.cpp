/*
 * Provides the shared shell for frameless dialogs: a title strip with a close button above an
 * empty content widget that derived classes fill. The installer build wraps both in a shadowed
 * frame on a translucent window, while the uninstaller build puts them straight into the dialog.
 * Presses go to drag_ first, with the strip's geometry as the area that starts a move.
 */
#include "setup/ParentDialog.h"

#include <QVariant>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/DialogBuild.h"
#include "setup/SetupScale.h"

using setup::scaled;

ParentDialog::ParentDialog(QWidget* parent) : QDialog(parent) {
  const bool uninstaller = setup::isUninstallerBuild();
  setFocusPolicy(Qt::StrongFocus);
  setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
  if (!uninstaller) setAttribute(Qt::WA_TranslucentBackground);

  // The strip, the content and their column layout attach to holder, so the rest of the
  // constructor is the same for both builds.
  QWidget* holder = this;
  if (!uninstaller) {
    frame_ = new QFrame(this);
    auto* shadow = new QGraphicsDropShadowEffect(frame_);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(QStringLiteral("#30373F")));
    shadow->setBlurRadius(10);
    frame_->setGraphicsEffect(shadow);
    holder = frame_;
  }

  titleStrip_ = new QWidget(holder);
  titleStrip_->setAttribute(Qt::WA_StyledBackground);
  // The mode properties select rules in the application style sheet, such as QWidget[mode='dt']
  // for the strip and 'dc' for the content. Renaming one here without the sheet loses its look.
  titleStrip_->setProperty("mode", QStringLiteral("dt"));
  titleStrip_->setFixedHeight(scaled(uninstaller ? 48 : 31));
  title_ = new QLabel(titleStrip_);
  title_->setProperty("mode", QStringLiteral("t1"));
  close_ = new QPushButton(titleStrip_);
  close_->setProperty("mode", QStringLiteral("close"));
  close_->setFixedSize(scaled(12), scaled(12));
  auto* row = new QHBoxLayout(titleStrip_);
  row->setContentsMargins(0, 0, scaled(14), 0);
  row->addStretch();
  row->addWidget(title_);
  row->addStretch();
  row->addWidget(close_);

  content_ = new QWidget(holder);
  content_->setAttribute(Qt::WA_StyledBackground);
  content_->setProperty("mode", QStringLiteral("dc"));

  auto* column = new QVBoxLayout(holder);
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(titleStrip_);
  column->addWidget(content_);
  // Only the installer has a frame. The dialog then needs a layout of its own, whose margin leaves
  // room for the shadow's blur of 10; in the uninstaller the column already is the dialog's
  // layout.
  if (frame_ != nullptr) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->addWidget(frame_);
  }

  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
}

void ParentDialog::setTitle(const QString& text) { title_->setText(text); }
QString ParentDialog::title() const { return title_->text(); }

// As a sub-window the dialog can lie beneath sibling widgets, so it is raised and given focus
// before the modal loop starts.
int ParentDialog::exec() {
  raise();
  setFocus(Qt::OtherFocusReason);
  return QDialog::exec();
}

void ParentDialog::mousePressEvent(QMouseEvent* event) {
  if (!drag_.press(event, titleStrip_->geometry())) QDialog::mousePressEvent(event);
}

void ParentDialog::mouseMoveEvent(QMouseEvent* event) {
  drag_.move(this, event);
  QDialog::mouseMoveEvent(event);
}

void ParentDialog::mouseReleaseEvent(QMouseEvent* event) {
  drag_.release();
  QDialog::mouseReleaseEvent(event);
}
