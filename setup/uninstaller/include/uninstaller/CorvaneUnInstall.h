// The uninstaller's window: a banner above the question, the progress and
// the end.
#pragma once

#include <QDialog>

class UnInstallPack;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace setup {
class ProgressPage;
}

// Build it and call its slots on the GUI thread. The pages advance in one direction, from the
// question to the progress to the end, and the last switch waits for the engine's finish_signals.
// The pointers the getters hand out stay owned by the window and die with it.
class CorvaneUnInstall : public QDialog {
  Q_OBJECT

 public:
  explicit CorvaneUnInstall(const QString& installFolder, QWidget* parent = nullptr);
  ~CorvaneUnInstall() override;

  UnInstallPack* engine() const { return engine_; }
  QStackedWidget* bannerStack() const { return banners_; }
  QStackedWidget* pageStack() const { return pages_; }
  QPushButton* uninstallButton() const { return uninstall_; }
  QPushButton* thinkButton() const { return think_; }
  QPushButton* doneButton() const { return done_; }
  QProgressBar* progressBar() const { return progress_; }
  QLabel* progressLabel() const { return progressLabel_; }

 public slots:
  void unInstall();
  void endInstall_slot();
  void progress_slot(int value);
  void filename_slot(const QString& text);
  void min_slot();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QWidget* buildBannerPage(const QString& style);
  // sentence is plain text: it is escaped before it goes into the box's HTML.
  void showMessage(int kind, const QString& sentence);

  QString installFolder_;
  // Has no Qt parent, so the destructor deletes it; it must not be replaced while a run is using
  // it.
  UnInstallPack* engine_ = nullptr;
  QStackedWidget* banners_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  setup::ProgressPage* progressPage_ = nullptr;
  QProgressBar* progress_ = nullptr;     // the page's
  QLabel* progressLabel_ = nullptr;      // the page's
  QPushButton* uninstall_ = nullptr;
  QPushButton* think_ = nullptr;
  QPushButton* done_ = nullptr;
};
