// The page a setup program shows while its engine works: a thin bar in the
// program's colour above a centred label that tells the percentage.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace setup {

class ProgressPage : public QWidget {
 public:
  // The label centred in the page's column, or in a row of its own between
  // two stretches (which rounds an odd leftover pixel to the other side).
  enum class LabelPlacement { Centred, BetweenStretches };

  // What differs between the installer's page and the uninstaller's.
  struct Look {
    QColor chunk;          // the filled part of the bar
    QString labelPattern;  // "%1" becomes the value in decimal: "正在安装%1%"
    int spacing = -1;      // base pixels between bar and label; -1: the style's
    int barStretch = 0;    // the bar's stretch factor in the page's column
    LabelPlacement labelPlacement = LabelPlacement::Centred;
  };

  explicit ProgressPage(const Look& look, QWidget* parent = nullptr);

  // The bar at `value` and the label telling it.
  void setValue(int value);

  QProgressBar* bar() const { return bar_; }
  QLabel* label() const { return label_; }

 private:
  QString labelPattern_;
  QProgressBar* bar_ = nullptr;
  QLabel* label_ = nullptr;
};

}  // namespace setup
