/*
 * Runs the setup dialogs for real, with the answer to each one scheduled before it opens.
 * OnNextModal starts a timer that waits for the dialog, and the event loop inside exec() or the
 * static show functions lets that timer fire and press a button. The tests then compare the
 * returned answer and the state left in the box. EnsureApp comes first in each test, since it
 * creates the application and sets the scale and style the dialogs are drawn with.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "SetupTestSupport.h"
#include "setup/KTCustomMsgBox.h"
#include "setup/MMessageBox.h"
#include "setup/ParentDialog.h"

namespace {

using setuptest::EnsureApp;
using setuptest::OnNextModal;

TEST(KTCustomMsgBox, KindsSetTitleAndIcon) {
  EnsureApp();
  // Kinds 0 to 2 share one title; only 3 and 4 have their own.
  const std::pair<int, const char16_t*> kinds[] = {{0, u"提示框"}, {1, u"提示框"}, {2, u"提示框"}, {3, u"警告"}, {4, u"出错"}};
  for (const auto& [kind, title] : kinds) {
    KTCustomMsgBox box;
    box.setKind(kind);
    EXPECT_EQ(box.title(), QString::fromUtf16(title));
    EXPECT_TRUE(box.hasIcon());
  }
  KTCustomMsgBox fresh;
  // A kind outside 0 to 4 leaves a new box without title or icon.
  fresh.setKind(7);
  EXPECT_TRUE(fresh.title().isEmpty());
  EXPECT_FALSE(fresh.hasIcon());
}

TEST(KTCustomMsgBox, ButtonModes) {
  EnsureApp();
  // A null text means that the button must be hidden in that mode.
  struct Mode {
    int mode;
    const char16_t* yes;
    const char16_t* no;
    const char16_t* cancel;
  };
  // The unknown mode 9 shows all three buttons, the same as mode 1.
  const Mode modes[] = {{0, u"是", u"否", nullptr},       {1, u"是", u"否", u"取消"}, {2, u"确定", nullptr, nullptr},
                        {3, u"确定", nullptr, u"取消"},   {4, nullptr, nullptr, u"知道了"},
                        {9, u"是", u"否", u"取消"}};
  for (const auto& m : modes) {
    KTCustomMsgBox box;
    box.setButtonMode(m.mode);
    auto check = [&](QPushButton* button, const char16_t* text) {
      // The box is never shown, so isVisible() would be false for each button. isHidden() tells
      // only whether the button itself was hidden.
      EXPECT_EQ(!button->isHidden(), text != nullptr) << "mode " << m.mode;
      if (text != nullptr) {
        EXPECT_EQ(button->text(), QString::fromUtf16(text)) << "mode " << m.mode;
      }
    };
    check(box.yesButton(), m.yes);
    check(box.noButton(), m.no);
    check(box.cancelButton(), m.cancel);
  }
}

TEST(KTCustomMsgBox, AnswersAndRejectKind) {
  EnsureApp();
  KTCustomMsgBox box;
  box.setup(1, QStringLiteral("消息"), 4, 0);
  // This has to come before exec(), which does not return until the box is answered.
  OnNextModal([](QWidget* w) { static_cast<KTCustomMsgBox*>(w)->cancelButton()->click(); });
  EXPECT_EQ(box.exec(), 0);
  // Cancel and No both make exec() return 0; rejectKind() tells them apart, 1 for Cancel and 0 for
  // No.
  EXPECT_EQ(box.rejectKind(), 1);

  box.setButtonMode(1);
  OnNextModal([](QWidget* w) { static_cast<KTCustomMsgBox*>(w)->noButton()->click(); });
  EXPECT_EQ(box.exec(), 0);
  EXPECT_EQ(box.rejectKind(), 0);

  OnNextModal([](QWidget* w) { static_cast<KTCustomMsgBox*>(w)->yesButton()->click(); });
  EXPECT_EQ(box.exec(), 1);

  // The No answer above left rejectKind at 0. Setting it to 1 first shows that closing does not
  // touch it, which a 0 could not show.
  box.on_cancel();  // rejectKind 1, then the close button leaves it as it is
  OnNextModal([](QWidget* w) { static_cast<KTCustomMsgBox*>(w)->closeButton()->click(); });
  EXPECT_EQ(box.exec(), 0);
  EXPECT_EQ(box.rejectKind(), 1);
}

TEST(KTCustomMsgBox, UninstallerSetupKeepsTheGivenTitle) {
  EnsureApp(true);
  KTCustomMsgBox box;
  // Kind 0 alone would give the title from the table in the first test; this form of setup takes
  // the title as an argument, and that one must win.
  box.setup(0, QStringLiteral("卸载程序"), QStringLiteral("text"), 3, 0);
  EXPECT_EQ(box.title(), QStringLiteral("卸载程序"));
  EXPECT_EQ(box.width(), 456);
}

TEST(KTCustomMsgBox, RightButtonOnTheStripIsSwallowedAndLeftDrags) {
  EnsureApp();
  KTCustomMsgBox box;
  box.move(100, 100);
  box.show();
  const QPoint inStrip(20, 5);
  QMouseEvent right(QEvent::MouseButtonPress, inStrip, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(&box, &right);
  // QWidget's own handler ignores a mouse press, so an accepted event shows that the box took it.
  EXPECT_TRUE(right.isAccepted());
  QMouseEvent press(QEvent::MouseButtonPress, inStrip, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&box, &press);
  // The pointer moves by (30, 12) from the press, so the box goes from (100, 100) to (130, 112).
  QMouseEvent move(QEvent::MouseMove, inStrip + QPoint(30, 12), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&box, &move);
  EXPECT_EQ(box.pos(), QPoint(130, 112));
  QMouseEvent release(QEvent::MouseButtonRelease, inStrip, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&box, &release);
  // This move comes after the release and must leave the box where the drag put it.
  QMouseEvent after(QEvent::MouseMove, inStrip + QPoint(60, 60), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&box, &after);
  EXPECT_EQ(box.pos(), QPoint(130, 112));
}

TEST(MMessageBox, AnswersTheButtonOrNoButtonWhenClosed) {
  EnsureApp();
  QWidget parent;
  parent.resize(800, 600);
  // A dialog drawn inside its parent is visible only if the parent is, and OnNextModal acts on
  // visible dialogs only.
  parent.show();
  OnNextModal([](QWidget* w) { static_cast<MMessageBox*>(w)->button(QMessageBox::Ok)->click(); });
  EXPECT_EQ(MMessageBox::showMessage(&parent, QStringLiteral("提示"), QStringLiteral("文本")), QMessageBox::Ok);
  OnNextModal([](QWidget* w) { static_cast<MMessageBox*>(w)->closeButton()->click(); });
  // Closing answers NoButton even though No is the default button, so a caller can tell the two
  // apart.
  EXPECT_EQ(MMessageBox::showCentered(&parent, QStringLiteral("提示"), QStringLiteral("文本"),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No),
            QMessageBox::NoButton);
}

TEST(MMessageBox, ButtonTextsAndDefault) {
  EnsureApp();
  MMessageBox box(nullptr, QStringLiteral("提示"), QStringLiteral("文本"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
  // Yes and No carry the texts for OK and Cancel here, unlike the yes and no texts of
  // KTCustomMsgBox.
  EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("确定"));
  EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("取消"));
  EXPECT_TRUE(static_cast<QPushButton*>(box.button(QMessageBox::No))->isDefault());
  EXPECT_EQ(box.size(), QSize(470, 220));
}

TEST(ParentDialog, WithParentIsDrawnInsideItWithoutIsAWindow) {
  EnsureApp();
  QWidget parent;
  // A plain QDialog is a window even when it has a parent, so this checks that ParentDialog
  // changes that. The parent is declared first and so outlives the dialog; the other way round it
  // would delete a child that lives on the stack.
  ParentDialog inside(&parent);
  EXPECT_FALSE(inside.isWindow());
  ParentDialog alone;
  EXPECT_TRUE(alone.isWindow());
  alone.setTitle(QStringLiteral("标题"));
  EXPECT_EQ(alone.title(), QStringLiteral("标题"));
}

TEST(DialogScreenshots, MessageBoxesAtBothScales) {
  for (const double scale : {1.0, 1.35}) {
    // The scale is set before the box is built, so that whatever the box measures already uses it.
    EnsureApp(false, scale);
    KTCustomMsgBox box;
    box.setup(1, QStringLiteral("<html><head/><body><p><span style=\" font-size:14px;\">安装失败，请关闭Word文档！</span></p></body></html>"), 2, 0);
    box.show();
    QApplication::processEvents();
    const QString name = QStringLiteral("setup_msgbox_%1").arg(scale == 1.0 ? QStringLiteral("100") : QStringLiteral("135"));
    // The picture is not compared with a stored one. The test only requires that something was
    // drawn and saves it for a person to look at.
    EXPECT_FALSE(box.grab().isNull());
    setuptest::SaveScreenshot(&box, name);
  }
}

}  // namespace
