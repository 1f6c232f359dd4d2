// A message box with the toolkit's standard buttons on ParentDialog.
#pragma once

#include <QDialogButtonBox>
#include <QMessageBox>

#include "setup/ParentDialog.h"

class QAbstractButton;
class QLabel;

class MMessageBox : public ParentDialog {
  Q_OBJECT

 public:
  MMessageBox(QWidget* parent, const QString& title, const QString& text,
              QMessageBox::StandardButtons buttons = QMessageBox::Ok,
              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

  void setDefaultButton(QMessageBox::StandardButton button);
  void setIcon(const QString& picturePath);
  void setText(const QString& text);
  void setBoxTitle(const QString& text) { setTitle(text); }
  QMessageBox::StandardButton standardButton(QAbstractButton* button) const;
  QMessageBox::StandardButton buttonRole(QAbstractButton* button) const { return standardButton(button); }
  QAbstractButton* button(QMessageBox::StandardButton which) const;

  static QMessageBox::StandardButton showMessage(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
  static QMessageBox::StandardButton showCentered(QWidget* parent, const QString& title, const QString& text,
                                                  QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

 private slots:
  void onButtonClicked(QAbstractButton* button);

 private:
  QMessageBox::StandardButton run();

  QLabel* icon_;
  QLabel* text_;
  QDialogButtonBox* box_;
  QAbstractButton* clicked_ = nullptr;
  QAbstractButton* default_ = nullptr;
};
