// The already-installed question: uninstall (result 1) or repair (0).
#pragma once

#include "setup/ParentDialog.h"

class QPushButton;

class Tips : public ParentDialog {
  Q_OBJECT

 public:
  explicit Tips(QWidget* parent = nullptr);
  QPushButton* uninstallButton() const { return uninstall_; }
  QPushButton* repairButton() const { return repair_; }

 private:
  // Neither pointer has an initialiser here, so the constructor must set both before an accessor
  // is used.
  QPushButton* uninstall_;
  QPushButton* repair_;
};
