// The licence agreement in a dialog of the installer's own look.
#pragma once

#include "setup/ParentDialog.h"

class QPushButton;
class QTextBrowser;

class LicenceDialog : public ParentDialog {
  Q_OBJECT

 public:
  // licence: the package's GBK bytes (trailing zeros allowed).
  LicenceDialog(const QByteArray& licence, QWidget* parent = nullptr);
  QString licenceText() const;
  QPushButton* okButton() const { return ok_; }

 private:
  QTextBrowser* text_;
  QPushButton* ok_;
};
