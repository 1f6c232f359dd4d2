/*
 * Offers a QMessageBox-like dialog on top of ParentDialog, with an icon, a text and a
 * QDialogButtonBox placed in the content widget. A click is stored in clicked_ and ends the
 * dialog; run() then turns the stored button back into a QMessageBox value. The static functions
 * build a box on the stack, run it modally and return that answer.
 */
#include "setup/MMessageBox.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/DialogBuild.h"
#include "setup/SetupScale.h"

using setup::scaled;

MMessageBox::MMessageBox(QWidget* parent, const QString& title, const QString& text,
                         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
    : ParentDialog(parent) {
  const bool uninstaller = setup::isUninstallerBuild();
  setTitle(title);

  icon_ = new QLabel(contentWidget());
  icon_->setFixedSize(scaled(36), scaled(36));
  icon_->setScaledContents(true);
  // Hidden until setIcon() is called, so a box without a picture shows its text alone in the
  // centre.
  icon_->hide();
  text_ = new QLabel(text, contentWidget());
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(icon_);
  row->addWidget(text_);
  row->addStretch();

  // The cast through int works because QMessageBox and QDialogButtonBox give the same numeric
  // values to the standard buttons they share. The other conversions in this class rely on it too.
  box_ = new QDialogButtonBox(QDialogButtonBox::StandardButtons(static_cast<int>(buttons)), contentWidget());
  box_->setCenterButtons(true);
  // Has to follow the creation of box_, where the button is looked up.
  setDefaultButton(defaultButton);
  for (QAbstractButton* button : box_->buttons()) {
    button->setFixedSize(scaled(77), scaled(31));
    button->setStyleSheet(
        QStringLiteral("background:#F74D47;border-radius:5px;border:none;color:white;font-size:14px;"));
  }

  auto* column = new QVBoxLayout(contentWidget());
  const int margin = scaled(uninstaller ? 20 : 40);
  column->setContentsMargins(margin, margin, margin, margin);
  column->addLayout(row);
  column->addWidget(box_);

  connect(box_, &QDialogButtonBox::clicked, this, &MMessageBox::onButtonClicked);

  // Only these four get fixed labels; other standard buttons keep the text Qt gives them.
  const std::pair<QDialogButtonBox::StandardButton, const char16_t*> texts[] = {
      {QDialogButtonBox::Yes, u"确定"},
      {QDialogButtonBox::No, u"取消"},
      {QDialogButtonBox::Ok, u"确定"},
      {QDialogButtonBox::Cancel, u"取消"}};
  for (const auto& [which, label] : texts) {
    if (QPushButton* button = box_->button(which)) button->setText(QString::fromUtf16(label));
  }
  if (uninstaller)
    setFixedSize(scaled(436), scaled(170));
  else
    setFixedSize(scaled(470), scaled(220));
}

// A button that is not in the box, NoButton included, leaves the default and the focus unchanged.
void MMessageBox::setDefaultButton(QMessageBox::StandardButton which) {
  QPushButton* button = box_->button(static_cast<QDialogButtonBox::StandardButton>(which));
  if (button == nullptr) return;
  default_ = button;
  button->setDefault(true);
  button->setFocus(Qt::OtherFocusReason);
}

void MMessageBox::setIcon(const QString& picturePath) {
  icon_->setPixmap(QPixmap(picturePath));
  icon_->show();
}

void MMessageBox::setText(const QString& text) { text_->setText(text); }

QMessageBox::StandardButton MMessageBox::standardButton(QAbstractButton* button) const {
  return static_cast<QMessageBox::StandardButton>(static_cast<int>(box_->standardButton(button)));
}

QAbstractButton* MMessageBox::button(QMessageBox::StandardButton which) const {
  return box_->button(static_cast<QDialogButtonBox::StandardButton>(which));
}

// Records the button before done() ends the event loop, because run() reads clicked_ right after
// exec() returns.
void MMessageBox::onButtonClicked(QAbstractButton* button) {
  clicked_ = button;
  done(static_cast<int>(standardButton(button)));
}

// The answer comes from clicked_, not from the result code. Closing through the title strip
// rejects the dialog without a click, which gives NoButton, whereas a result of -1 is reported as
// Cancel.
QMessageBox::StandardButton MMessageBox::run() {
  const int result = exec();
  if (result == -1) return QMessageBox::Cancel;
  return clicked_ != nullptr ? standardButton(clicked_) : QMessageBox::NoButton;
}

QMessageBox::StandardButton MMessageBox::showMessage(QWidget* parent, const QString& title, const QString& text,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton) {
  MMessageBox box(parent, title, text, buttons, defaultButton);
  return box.run();
}

// Works like showMessage() but adds a shadow and an icon and centres the box over its parent.
QMessageBox::StandardButton MMessageBox::showCentered(QWidget* parent, const QString& title, const QString& text,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton) {
  MMessageBox box(parent, title, text, buttons, defaultButton);
  auto* shadow = new QGraphicsDropShadowEffect(&box);
  shadow->setOffset(0, 0);
  shadow->setColor(QColor(QStringLiteral("#30373F")));
  shadow->setBlurRadius(7);
  box.setGraphicsEffect(shadow);
  box.setIcon(setup::isUninstallerBuild() ? QStringLiteral(":/new/prefix1/Resources/tishi.png")
                                          : QStringLiteral(":/Resources/tishi.svg"));
  // ParentDialog uses Qt::SubWindow, so a box with a parent is positioned in the parent's
  // coordinates and the parent's own position is not added. A 470 by 220 box in a 1000 by 600
  // parent goes to (265, 190).
  if (parent != nullptr) box.move((parent->width() - box.width()) / 2, (parent->height() - box.height()) / 2);
  return box.run();
}
