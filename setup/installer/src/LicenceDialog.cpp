/*
 * Shows the licence text in a modal window with a single button that closes it. The constructor
 * turns the raw package bytes into plain text and builds the layout.
 */
#include "installer/LicenceDialog.h"

#include <QVariant>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCodec>
#include <QVBoxLayout>

#include "setup/MachinePath.h"
#include "setup/SetupScale.h"

using setup::scaled;

LicenceDialog::LicenceDialog(const QByteArray& licence, QWidget* parent) : ParentDialog(parent) {
  setTitle(QStringLiteral("用户许可协议"));
  setFixedSize(scaled(620), scaled(440));
  // A copy, because the zero bytes at the end are cut off; readPackageFile adds two of them, and
  // they are not part of the text.
  QByteArray bytes = licence;
  while (bytes.endsWith('\0')) bytes.chop(1);
  // The licence is stored in a local 8-bit code page, so it must be decoded before Qt can show it.
  QString text = setup::fromLocal8(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

  text_ = new QTextBrowser(contentWidget());
  text_->setPlainText(text);
  text_->setStyleSheet(QStringLiteral("QTextBrowser{border:1px solid #D1D1D1;color:#515457;font-size:%1px;}")
                           .arg(scaledPx(12)));
  ok_ = new QPushButton(QStringLiteral("确定"), contentWidget());
  ok_->setProperty("mode", QStringLiteral("btn1"));
  ok_->setFixedSize(scaled(90), scaled(32));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addStretch();
  auto* column = new QVBoxLayout(contentWidget());
  column->setContentsMargins(scaled(20), scaled(16), scaled(20), scaled(16));
  column->setSpacing(scaled(12));
  column->addWidget(text_);
  column->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

// Returns the text as shown: line ends are "\n" and the zero bytes at the end are gone.
QString LicenceDialog::licenceText() const { return text_->toPlainText(); }
