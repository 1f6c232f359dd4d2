// A frameless dialog base: a title strip with a close button above an empty
// content area that subclasses fill; the strip drags the dialog.
#pragma once

#include <QDialog>

#include "setup/TitleDrag.h"

class QFrame;
class QLabel;
class QPushButton;

class ParentDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ParentDialog(QWidget* parent = nullptr);

  virtual void setTitle(const QString& text);
  int exec() override;

  QWidget* titleStrip() const { return titleStrip_; }
  QWidget* contentWidget() const { return content_; }
  QPushButton* closeButton() const { return close_; }
  QString title() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QWidget* titleStrip_;
  QWidget* content_;
  QFrame* frame_ = nullptr;
  QLabel* title_;
  QPushButton* close_;
  setup::TitleDrag drag_;
};
