/*
 * Asks whether an installed product should be uninstalled or repaired. The answer is the result of
 * exec: 1 for uninstall, which checkInstalled tests for, and 0 for repair. The constructor builds
 * a row with picture and question above a row with the two buttons, then connects each button to
 * its way of ending the dialog.
 */
#include "installer/Tips.h"

#include <QVariant>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/SetupScale.h"

using setup::scaled;

Tips::Tips(QWidget* parent) : ParentDialog(parent) {
  setTitle(QStringLiteral("提示"));
  setFixedSize(scaled(450), scaled(240));
  auto* picture = new QLabel(contentWidget());
  picture->setFixedSize(scaled(35), scaled(35));
  picture->setScaledContents(true);
  picture->setPixmap(QPixmap(QStringLiteral(":/new/prefix1/Resources/tishi.png")));
  auto* question = new QLabel(QStringLiteral("程序已安装，您是卸载还是修复？"), contentWidget());
  question->setProperty("mode", QStringLiteral("level3bold"));
  auto* first = new QHBoxLayout;
  first->addStretch();
  first->addWidget(picture);
  first->addWidget(question);
  first->addStretch();

  uninstall_ = new QPushButton(QStringLiteral("卸载"), contentWidget());
  repair_ = new QPushButton(QStringLiteral("修复"), contentWidget());
  auto* second = new QHBoxLayout;
  second->setSpacing(scaled(30));
  second->addStretch();
  // The order of this list is the order on screen, with uninstall on the left.
  for (QPushButton* button : {uninstall_, repair_}) {
    button->setProperty("mode", QStringLiteral("btn1"));
    button->setFixedSize(scaled(77), scaled(36));
    second->addWidget(button);
  }
  second->addStretch();

  // The two rows have no parent until addLayout hands them to this layout, which then owns them.
  auto* body = new QVBoxLayout(contentWidget());
  body->setContentsMargins(scaled(40), scaled(40), scaled(40), scaled(40));
  body->addLayout(first);
  body->addLayout(second);

  connect(uninstall_, &QPushButton::clicked, this, &QDialog::accept);
  // Hiding ends the modal run with the result still 0.
  connect(repair_, &QPushButton::clicked, this, &QWidget::hide);
}
