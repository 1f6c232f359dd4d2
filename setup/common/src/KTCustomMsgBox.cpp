/*
 * Builds a frameless message box with a coloured title strip, an icon beside wrapped text, and up
 * to three buttons. The constructor makes all widgets once; a setup() call then picks title and
 * icon by kind, sets the text, and shows or hides buttons by mode. The yes button ends the dialog
 * as accepted, while no and cancel both end it as rejected and differ only in rejectKind_. The
 * mouse handlers pass events to drag_, so that the strip can stand in for the missing system title
 * bar.
 */
#include "setup/KTCustomMsgBox.h"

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

namespace {
// Hover and focus repeat the normal look on purpose of the rule itself: a focused button is drawn
// no differently from the others, so keyboard focus shows no colour change.
const char* const kButtonStyle =
    "QPushButton{border-radius:0px;border:1px solid rgba(49,202,132,100%);background:rgba(49,202,132,100%);"
    "color:rgba(255,255,255,100%);font-size:14px;}"
    "QPushButton:hover,QPushButton:focus{border-radius:0px;border:1px solid rgba(49,202,132,100%);"
    "background:rgba(49,202,132,100%);color:rgba(255,255,255,100%);font-size:14px;}";
const char* const kTipsPicture = ":/new/prefix1/Resources/tishi.png";
}  // namespace

KTCustomMsgBox::KTCustomMsgBox(QWidget* parent) : QDialog(parent) {
  // This width is used for both the dialog and the title strip, so the two must be changed
  // together.
  const int width = setup::isUninstallerBuild() ? 456 : 465;
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  // The area outside frame_ has to be see-through, or the margin around it would be painted as a
  // solid border instead of showing the shadow.
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(scaled(width), scaled(201));

  frame_ = new QFrame(this);
  // A QFrame selector also matches QLabel, which derives from QFrame, so icon_ and text_ get the
  // white background too. The title label takes its green from the strip, whose own sheet is
  // nearer and wins.
  frame_->setStyleSheet(QStringLiteral("QFrame{background-color: rgb(255, 255, 255)}"));
  auto* shadow = new QGraphicsDropShadowEffect(frame_);
  shadow->setOffset(0, 0);
  shadow->setColor(QColor(QStringLiteral("#30373F")));
  shadow->setBlurRadius(10);
  frame_->setGraphicsEffect(shadow);

  titleStrip_ = new QWidget(frame_);
  titleStrip_->setAttribute(Qt::WA_StyledBackground);
  titleStrip_->setStyleSheet(QStringLiteral("background:#31CA84;"));
  titleStrip_->setFixedSize(scaled(width), scaled(31));
  title_ = new QLabel(titleStrip_);
  title_->setFixedHeight(scaled(31));
  title_->setStyleSheet(QStringLiteral("color:white;font-size:14px;font-weight:400;"));
  close_ = new QPushButton(titleStrip_);
  close_->setFixedSize(scaled(16), scaled(16));
  close_->setStyleSheet(QStringLiteral(
      "QPushButton{border:none;padding:0px;image:url(:/new/prefix1/Resources/close.png);}"
      "QPushButton:hover{background:rgba(49,202,132,50%);image:url(:/new/prefix1/Resources/close.png);}"));
  auto* titleRow = new QHBoxLayout(titleStrip_);
  titleRow->setContentsMargins(0, 0, scaled(14), 0);
  // Equal stretches on both sides centre the title in the space left of the close button, not in
  // the whole strip.
  titleRow->addStretch();
  titleRow->addWidget(title_);
  titleRow->addStretch();
  titleRow->addWidget(close_);
  titleRow->addSpacerItem(new QSpacerItem(scaled(20), scaled(1), QSizePolicy::Fixed, QSizePolicy::Minimum));

  icon_ = new QLabel(frame_);
  icon_->setFixedSize(scaled(36), scaled(36));
  icon_->setScaledContents(true);
  text_ = new QLabel(frame_);
  text_->setWordWrap(true);
  text_->setStyleSheet(QStringLiteral("font-size:16px;"));
  text_->setMinimumHeight(scaled(36));
  text_->setMinimumWidth(scaled(setup::isUninstallerBuild() ? 260 : 200));
  auto* body = new QHBoxLayout;
  body->setSpacing(scaled(10));
  body->addStretch();
  body->addWidget(icon_);
  body->addWidget(text_);
  body->addStretch();

  yes_ = new QPushButton(QStringLiteral("是"), frame_);
  no_ = new QPushButton(QStringLiteral("否"), frame_);
  cancel_ = new QPushButton(QStringLiteral("取消"), frame_);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(scaled(30));
  buttons->addStretch();
  // All three buttons are created and laid out here; hidden ones take no space, so the stretches
  // at both ends keep whichever remain centred.
  for (QPushButton* button : {yes_, no_, cancel_}) {
    button->setFixedSize(scaled(77), scaled(31));
    button->setStyleSheet(QString::fromLatin1(kButtonStyle));
    buttons->addWidget(button);
  }
  buttons->addStretch();

  auto* column = new QVBoxLayout(frame_);
  column->setSpacing(scaled(10));
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(titleStrip_);
  column->addSpacerItem(new QSpacerItem(scaled(20), scaled(10), QSizePolicy::Minimum, QSizePolicy::Fixed));
  column->addLayout(body);
  column->addLayout(buttons);
  column->addSpacerItem(new QSpacerItem(scaled(20), scaled(20), QSizePolicy::Minimum, QSizePolicy::Fixed));

  auto* outer = new QVBoxLayout(this);
  // The margin is not scaled and equals the blur radius of 10, which leaves the shadow room inside
  // the window.
  outer->setContentsMargins(10, 10, 10, 10);
  outer->addWidget(frame_);

  connect(yes_, &QPushButton::clicked, this, &KTCustomMsgBox::on_yes);
  connect(no_, &QPushButton::clicked, this, &KTCustomMsgBox::on_no);
  connect(cancel_, &QPushButton::clicked, this, &KTCustomMsgBox::on_cancel);
  // Closing this way runs neither on_no nor on_cancel, so rejectKind_ keeps the value it had.
  connect(close_, &QPushButton::clicked, this, &QDialog::close);
}

// Takes the title from the kind. The last argument is ignored here and in the other overload.
void KTCustomMsgBox::setup(int kind, const QString& text, int buttonMode, int) {
  setKind(kind);
  setText(text);
  setButtonMode(buttonMode);
}

// setKind() must come before setTitle(), because it writes a default title that the caller's title
// then replaces.
void KTCustomMsgBox::setup(int kind, const QString& title, const QString& text, int buttonMode, int) {
  setKind(kind);
  setTitle(title);
  setText(text);
  setButtonMode(buttonMode);
}

// Kinds 0 to 2 share one title, and every known kind shows the same picture. Any other value
// returns early and leaves the title and icon as they were.
void KTCustomMsgBox::setKind(int kind) {
  QString title;
  switch (kind) {
    case 0:
    case 1:
    case 2: title = QStringLiteral("提示框"); break;
    case 3: title = QStringLiteral("警告"); break;
    case 4: title = QStringLiteral("出错"); break;
    default: return;
  }
  title_->setText(title);
  icon_->setPixmap(QPixmap(QString::fromLatin1(kTipsPicture)));
}

// Sets which buttons are visible, their labels and the initial focus from one table row. A mode
// outside 0 to 4 changes nothing.
void KTCustomMsgBox::setButtonMode(int mode) {
  struct Row {
    const char16_t* yes;
    const char16_t* no;
    const char16_t* cancel;
    // Set for the row whose yes button is hidden, since focus has to go to a button that is shown.
    bool focusCancel;
  };
  // Indexed by mode, so the order of rows is part of the interface; a null label hides that
  // button. Mode 3, for example, shows 确定 and 取消 and hides no_. In mode 4 the only button is
  // cancel_, so pressing it ends in on_cancel() with rejectKind_ 1.
  static const Row rows[] = {
      {u"是", u"否", nullptr, false},
      {u"是", u"否", u"取消", false},
      {u"确定", nullptr, nullptr, false},
      {u"确定", nullptr, u"取消", false},
      {nullptr, nullptr, u"知道了", true},
  };
  // The upper bound must follow the number of rows in the table.
  if (mode < 0 || mode > 4) return;
  const Row& row = rows[mode];
  auto apply = [](QPushButton* button, const char16_t* text) {
    button->setVisible(text != nullptr);
    if (text != nullptr) button->setText(QString::fromUtf16(text));
  };
  apply(yes_, row.yes);
  apply(no_, row.no);
  apply(cancel_, row.cancel);
  (row.focusCancel ? cancel_ : yes_)->setFocus(Qt::OtherFocusReason);
}

void KTCustomMsgBox::setText(const QString& text) { text_->setText(text); }
void KTCustomMsgBox::setTitle(const QString& text) { title_->setText(text); }
QString KTCustomMsgBox::title() const { return title_->text(); }
QString KTCustomMsgBox::text() const { return text_->text(); }
// False until a known kind has been set, and also when the picture could not be loaded, since both
// leave a null pixmap.
bool KTCustomMsgBox::hasIcon() const { return !icon_->pixmap(Qt::ReturnByValue).isNull(); }

void KTCustomMsgBox::on_yes() { accept(); }

// Sets rejectKind_ before reject(), so the value is in place when the dialog's finishing signals
// fire and exec() returns. 0 stands for no, 1 for cancel.
void KTCustomMsgBox::on_no() {
  rejectKind_ = 0;
  reject();
}

void KTCustomMsgBox::on_cancel() {
  rejectKind_ = 1;
  reject();
}

// The strip lies in the frame 10 pixels in, but its geometry is taken as it
// is, so the rectangle that starts a drag sits at the dialog's own corner.
void KTCustomMsgBox::mousePressEvent(QMouseEvent* event) {
  // The base class sees the press only if drag_ did not take it.
  if (!drag_.press(event, titleStrip_->geometry())) QDialog::mousePressEvent(event);
}

void KTCustomMsgBox::mouseMoveEvent(QMouseEvent* event) {
  drag_.move(this, event);
  QDialog::mouseMoveEvent(event);
}

void KTCustomMsgBox::mouseReleaseEvent(QMouseEvent* event) {
  drag_.release();
  QDialog::mouseReleaseEvent(event);
}
