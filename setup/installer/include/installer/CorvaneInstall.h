// The installer's main window: banner pictures above a small page area with
// the folder choice, the progress and the end.
#pragma once

#include <QDialog>
#include <QStringList>

class InstallPack;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace setup {
class ProgressPage;
}

class CorvaneInstall : public QDialog {
  Q_OBJECT

 public:
  // programPath: the installer's own file; its package lies beside it.
  explicit CorvaneInstall(const QString& programPath, QWidget* parent = nullptr);
  ~CorvaneInstall() override;

  // Whether construction found the product installed and started its uninstaller.
  bool endedByUninstall() const { return endedByUninstall_; }
  static bool makePath(const QString& folder);
  static bool isProcessRunning(const QString& exeName);

  InstallPack* engine() const { return engine_; }
  QStackedWidget* bannerStack() const { return banners_; }
  QStackedWidget* pageStack() const { return pages_; }
  QCheckBox* agreeBox() const { return agree_; }
  QLineEdit* folderEdit() const { return folder_; }
  QPushButton* installButton() const { return install_; }
  QPushButton* licenceButton() const { return licenceButton_; }
  QPushButton* browseButton() const { return browse_; }
  QPushButton* closeButton() const { return close_; }
  QProgressBar* progressBar() const { return progress_; }
  QLabel* progressLabel() const { return progressLabel_; }
  // The end page's failure text, shown only after a failed install.
  QLabel* endStatusLabel() const { return endStatus_; }
  // The banner shown after a failure: the product's name without a step.
  static constexpr int kFailedBanner = 5;
  // Whether an install was started (tests wait for its end).
  bool installStarted() const { return started_; }

 public slots:
  void browseDir();
  void startInstal_slot();
  void Agree_slot(bool checked);
  void Read_slot();
  void progress_slot(int value);
  void filename_slot(const QString& text);
  void endInstall_slot();
  void close_slot();
  void failInstall_slot(const QString& message);
  void registerFailed_slot(const QString& path, int code);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QWidget* buildBannerPage(const QString& picture, bool withControls);
  void buildPages();
  void showMessage(const QString& sentence, int kind = 1);

  InstallPack* engine_ = nullptr;
  QString programPath_;
  QStackedWidget* banners_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QCheckBox* agree_ = nullptr;
  QLineEdit* folder_ = nullptr;
  QPushButton* install_ = nullptr;
  QPushButton* licenceButton_ = nullptr;
  QPushButton* browse_ = nullptr;
  QPushButton* close_ = nullptr;
  setup::ProgressPage* progressPage_ = nullptr;
  QProgressBar* progress_ = nullptr;     // the page's
  QLabel* progressLabel_ = nullptr;      // the page's
  QLabel* endStatus_ = nullptr;
  QStringList registerFailures_;
  bool endedByUninstall_ = false;
  bool started_ = false;
};
