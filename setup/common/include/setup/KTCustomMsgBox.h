// The message box of both setup programs: a white card with a green title
// strip, an icon, a text and up to three buttons.
#pragma once

#include <QDialog>

#include "setup/TitleDrag.h"

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

class KTCustomMsgBox : public QDialog {
  Q_OBJECT

 public:
  explicit KTCustomMsgBox(QWidget* parent = nullptr);

  void setup(int kind, const QString& text, int buttonMode, int reserved);
  // The uninstaller's form: the given title wins over the kind's.
  void setup(int kind, const QString& title, const QString& text, int buttonMode, int reserved);
  void setKind(int kind);
  void setButtonMode(int mode);
  void setText(const QString& text);
  void setTitle(const QString& text);
  int rejectKind() const { return rejectKind_; }

  // For tests and screenshots.
  QPushButton* yesButton() const { return yes_; }
  QPushButton* noButton() const { return no_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* closeButton() const { return close_; }
  QString title() const;
  QString text() const;
  bool hasIcon() const;

 public slots:
  void on_yes();
  void on_no();
  void on_cancel();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QLabel* icon_;
  QWidget* titleStrip_;
  QLabel* title_;
  QLabel* text_;
  QPushButton* yes_;
  QPushButton* no_;
  QPushButton* cancel_;
  QPushButton* close_;
  QFrame* frame_;
  int rejectKind_ = 0;
  setup::TitleDrag drag_;
};
