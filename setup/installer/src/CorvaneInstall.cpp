/*
 * Drives an install from one window: two stacks, banners above and pages below, switch together as
 * the user picks a folder, watches progress and reaches the end. The constructor builds both
 * stacks, reads the package and may hand over to the uninstaller instead. Otherwise the install
 * button checks the folder, running programs and package, then starts the engine on a pool thread.
 * The engine answers through signals, which arrive as slots on the window's thread and move the
 * stacks on.
 */
#include "installer/CorvaneInstall.h"

#include <QVariant>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrent>

#include "installer/InstallFolder.h"
#include "installer/InstallPack.h"
#include "installer/InstallerResources.h"
#include "installer/PackageFile.h"
#include "setup/FramelessWindow.h"
#include "setup/KTCustomMsgBox.h"
#include "setup/MachinePath.h"
#include "setup/ProgressPage.h"
#include "setup/SetupScale.h"
#include "setup/TitleDrag.h"

using setup::scaled;

namespace {
const QString kResources = QStringLiteral(":/new/prefix1/Resources/");
}

CorvaneInstall::CorvaneInstall(const QString& programPath, QWidget* parent)
    : QDialog(parent), programPath_(programPath) {
  installer::initInstallerResources();
  QWidget* frame = setup::makeFramelessWindow(*this);

  // Built before the frame takes it over: pages_ has no parent until setParent below, while each
  // banner gets its parent from the stack it is added to.
  buildPages();
  banners_ = new QStackedWidget(frame);
  banners_->setFixedHeight(scaled(275));
  // The order of these calls fixes the indexes the slots use: 0 for the folder choice, 1 to 3
  // while installing, 4 for success and 5, kFailedBanner, for failure. A banner inserted in
  // between would shift them all.
  banners_->addWidget(buildBannerPage(QStringLiteral("bg_top.png"), true));
  banners_->addWidget(buildBannerPage(QStringLiteral("bg_top2.png"), false));
  banners_->addWidget(buildBannerPage(QStringLiteral("bg_top3.png"), false));
  banners_->addWidget(buildBannerPage(QStringLiteral("bg_top4.png"), false));
  banners_->addWidget(buildBannerPage(QStringLiteral("bg_top5.png"), false));
  banners_->addWidget(buildBannerPage(QStringLiteral("bg_top.png"), false));  // after a failure
  pages_->setParent(frame);
  setup::layOutFramelessWindow(*this, frame, banners_, pages_);

  engine_ = new InstallPack;
  // The result is not acted on here: a package that cannot be read still lets the window open, and
  // startInstal_slot refuses it later through packageReadable().
  engine_->readPackage(installer::packagePathFor(programPath));
  // The question comes before the window is shown, as a window of its own.
  if (engine_->checkInstalled(nullptr)) {
    // The uninstaller takes over; main() ends the process with 0.
    endedByUninstall_ = true;
    // Leaves before the window gets its size and the engine its connections, so the caller must
    // look at endedByUninstall() before showing it. The destructor still deletes the engine.
    return;
  }
  setFixedSize(scaled(717), scaled(382));
  // The engine object belongs to this thread but emits from a pool thread, so these automatic
  // connections queue the calls and the slots may touch widgets.
  connect(engine_, &InstallPack::SetFileName_signals, this, &CorvaneInstall::filename_slot);
  connect(engine_, &InstallPack::SetProgress_signals, this, &CorvaneInstall::progress_slot);
  connect(engine_, &InstallPack::finish_signals, this, &CorvaneInstall::endInstall_slot);
  connect(engine_, &InstallPack::failed_signals, this, &CorvaneInstall::failInstall_slot);
  connect(engine_, &InstallPack::registerFailed_signals, this, &CorvaneInstall::registerFailed_slot);
}

CorvaneInstall::~CorvaneInstall() {
  // A running install finishes before its engine goes away.
  QThreadPool::globalInstance()->waitForDone();
  // The engine has no QObject parent, so nothing else deletes it. Waiting first matters because
  // the pool task holds a bare pointer to it.
  delete engine_;
}

// Makes one banner around a picture. With controls it also assigns close_, agree_ and
// licenceButton_, so it must be called that way exactly once; a second call would redirect those
// members to the newer widgets.
QWidget* CorvaneInstall::buildBannerPage(const QString& picture, bool withControls) {
  auto* page = new QWidget;
  page->setAttribute(Qt::WA_StyledBackground);
  // The leading dot limits the rule to plain QWidget objects, so labels and buttons placed on the
  // page don't inherit the picture.
  page->setStyleSheet(QStringLiteral(".QWidget{border-image:url(%1%2);border:none;}").arg(kResources, picture));
  page->setProperty("picture", picture);
  if (!withControls) return page;

  auto* titleBar = new QFrame(page);
  titleBar->setFixedSize(scaled(717), scaled(28));
  titleBar->setStyleSheet(QStringLiteral(".QFrame{background:transparent;}"));
  auto* title = new QLabel(QStringLiteral("产品安装向导"), titleBar);
  title->setProperty("mode", QStringLiteral("t2"));
  title->setFixedSize(scaled(80), scaled(15));
  title->setScaledContents(true);
  close_ = new QPushButton(titleBar);
  close_->setProperty("mode", QStringLiteral("close"));
  close_->setFixedSize(scaled(12), scaled(12));
  auto* titleRow = new QHBoxLayout(titleBar);
  titleRow->setSpacing(scaled(23));
  titleRow->setContentsMargins(scaled(26), scaled(10), scaled(16), 0);
  titleRow->addWidget(title);
  titleRow->addStretch();
  titleRow->addWidget(close_);
  connect(close_, &QPushButton::clicked, this, &CorvaneInstall::close_slot);

  agree_ = new QCheckBox(QStringLiteral("我已阅读并同意安装"), page);
  // Starts ticked, matching the install button, which starts enabled.
  agree_->setChecked(true);
  agree_->setStyleSheet(
      QStringLiteral("QCheckBox{spacing:5px;background:transparent;color:white;font-size:%1px;}"
                     "QCheckBox::indicator{width:%2px;height:%2px;}"
                     "QCheckBox::indicator:unchecked{image:url(:/new/prefix1/Resources/unchecked.png);}"
                     "QCheckBox::indicator:checked,QCheckBox::indicator:indeterminate{"
                     "image:url(:/new/prefix1/Resources/checked.png);}")
          .arg(scaledPx(12), scaledPx(12)));
  licenceButton_ = new QPushButton(QStringLiteral("用户许可协议"), page);
  licenceButton_->setProperty("mode", QStringLiteral("text1"));
  // clicked reports user clicks, not setChecked() calls, so code that changes the box itself must
  // also update the install button.
  connect(agree_, &QCheckBox::clicked, this, &CorvaneInstall::Agree_slot);
  connect(licenceButton_, &QPushButton::clicked, this, &CorvaneInstall::Read_slot);

  auto* agreeRow = new QHBoxLayout;
  agreeRow->addStretch();
  agreeRow->addWidget(agree_);
  agreeRow->addWidget(licenceButton_);
  agreeRow->addStretch();
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(titleBar);
  column->addStretch();
  column->addLayout(agreeRow);
  column->addSpacerItem(new QSpacerItem(0, scaled(7), QSizePolicy::Minimum, QSizePolicy::Fixed));
  return page;
}

void CorvaneInstall::buildPages() {
  pages_ = new QStackedWidget;
  pages_->setFixedHeight(scaled(107));

  auto* location = new QWidget;
  auto* where = new QLabel(QStringLiteral("安装位置"), location);
  where->setProperty("mode", QStringLiteral("t6"));
  where->setFixedSize(scaled(54), scaled(16));
  folder_ = new QLineEdit(QStringLiteral("C:\\VantrelSoft\\"), location);
  folder_->setFixedSize(scaled(343), scaled(22));
  folder_->setStyleSheet(
      QStringLiteral("QLineEdit{background:transparent;color:#808080;font-size:%1px;}").arg(scaledPx(12)));
  browse_ = new QPushButton(QStringLiteral("浏览"), location);
  browse_->setProperty("mode", QStringLiteral("btn2"));
  browse_->setFixedSize(scaled(72), scaled(22));
  install_ = new QPushButton(QStringLiteral("安装"), location);
  install_->setFixedSize(scaled(72), scaled(22));
  install_->setStyleSheet(QStringLiteral("QPushButton{background:#2AC47A;border-radius:0px;color:white;font-size:%1px;"
                                         "font-family:\"黑体\";font-weight:400;}"
                                         "QPushButton:hover,QPushButton:pressed{color:rgba(255,255,255,80%);}")
                              .arg(scaledPx(12)));
  auto* row = new QHBoxLayout(location);
  row->setSpacing(scaled(20));
  row->addStretch();
  row->addWidget(where);
  row->addWidget(folder_);
  row->addWidget(browse_);
  row->addWidget(install_);
  row->addStretch();
  connect(browse_, &QPushButton::clicked, this, &CorvaneInstall::browseDir);
  connect(install_, &QPushButton::clicked, this, &CorvaneInstall::startInstal_slot);

  progressPage_ = new setup::ProgressPage({.chunk = QColor(69, 217, 158),
                                           .labelPattern = QStringLiteral("正在安装%1%"),
                                           .spacing = 15});
  // Both pointers are shortcuts into the progress page, which keeps the widgets; they must not be
  // deleted separately.
  progress_ = progressPage_->bar();
  progressLabel_ = progressPage_->label();

  auto* end = new QWidget;
  auto* finish = new QPushButton(QStringLiteral("关闭"), end);
  finish->setFixedSize(scaled(120), scaled(32));
  finish->setStyleSheet(QStringLiteral("QPushButton{background:#2AC47A;border:none;color:white;font-size:14px;"
                                       "font-family:\"Arial Black\";font-weight:400;}"
                                       "QPushButton:hover,QPushButton:pressed{color:rgba(255,255,255,80%);}"));
  endStatus_ = new QLabel(end);
  endStatus_->setStyleSheet(QStringLiteral("QLabel{color:#F74D47;font-size:%1px;}").arg(scaledPx(14)));
  endStatus_->hide();
  auto* endColumn = new QVBoxLayout(end);
  endColumn->addStretch();
  endColumn->addWidget(endStatus_, 0, Qt::AlignHCenter);
  endColumn->addWidget(finish, 0, Qt::AlignHCenter);
  endColumn->addStretch();
  connect(finish, &QPushButton::clicked, this, &CorvaneInstall::close_slot);

  // Index 0 is the folder choice, 1 the progress and 2 the end; the slots select pages by these
  // numbers.
  pages_->addWidget(location);
  pages_->addWidget(progressPage_);
  pages_->addWidget(end);
}

// Shows a modal box and returns once it is closed. The sentence is escaped because it goes into
// HTML, where a "<" or "&" in a path would otherwise be read as markup. Both values are filled in
// by one arg() call, so a "%1" inside the sentence stays as it is.
void CorvaneInstall::showMessage(const QString& sentence, int kind) {
  KTCustomMsgBox box(this);
  box.setup(kind,
            QStringLiteral("<html><head/><body><p><span style=\" font-size:%1px;\">%2</span></p></body></html>")
                .arg(scaledPx(14), sentence.toHtmlEscaped()),
            2, 0);
  box.exec();
}

void CorvaneInstall::browseDir() {
  const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("选择安装路径"), QDir::homePath(),
                                                           QFileDialog::ShowDirsOnly);
  // Cancelling gives an empty string, and the folder typed so far must stay.
  if (chosen.isEmpty()) return;
  QString text = chosen;
  // Qt answers with forward slashes, while the field shows Windows paths: "D:/Apps" becomes
  // "D:\Apps".
  text.replace(u'/', u'\\');
  folder_->setText(text);
}

bool CorvaneInstall::makePath(const QString& folder) { return installer::makePath(folder); }

bool CorvaneInstall::isProcessRunning(const QString& exeName) { return installer::isProcessRunning(exeName); }

// Runs the checks in order and starts the engine only when all pass. Each refusal returns with the
// first page still showing, so the user can correct the cause and press the button again.
void CorvaneInstall::startInstal_slot() {
  const QString folder = installer::normaliseFolderText(folder_->text());
  if (folder.isEmpty()) {
    showMessage(QStringLiteral("请选择安装目录！"));
    folder_->setFocus();
    return;
  }
  bool created = false;
  // Collects the folders made during the check, so that the later refusals can take them away
  // again.
  QStringList made;
  const installer::FolderCheck check = installer::prepareInstallFolder(folder, created, &made);
  if (check != installer::FolderCheck::Ready) {
    showMessage(installer::folderCheckMessage(check));
    return;
  }
  const QString office = installer::officeRunningMessage();
  if (!office.isEmpty()) {
    // The folder check has already run and may have made folders, so they are removed before the
    // message appears.
    installer::removeMadeFolders(made);
    showMessage(office);
    return;
  }
  // A damaged package is refused here, before anything is written.
  if (!engine_->packageReadable()) {
    installer::removeMadeFolders(made);
    showMessage(engine_->packageError(), 4);
    return;
  }
  pages_->setCurrentIndex(1);
  banners_->setCurrentIndex(1);
  // The engine reads these fields on the pool thread, so all of them must be set before the run
  // starts. The agreement box also decides whether desktop links are made.
  engine_->createDesktopLinks = agree_->isChecked();
  engine_->installFolderCreated = created;
  engine_->foldersCreated = made;
  started_ = true;
  // The folder is copied into the task, so it outlives this slot. The returned future is dropped
  // because the outcome comes through finish_signals or failed_signals.
  QtConcurrent::run(engine_, &InstallPack::StartInstall, folder);
}

void CorvaneInstall::Agree_slot(bool checked) { install_->setEnabled(checked); }

void CorvaneInstall::Read_slot() { engine_->showLicence(this); }

void CorvaneInstall::progress_slot(int value) {
  progressPage_->setValue(value);
  // Both limits are exclusive: 20 keeps banner 1, 21 brings banner 2 and 71 brings banner 3. The
  // index test stops a value such as 50 from going back from banner 3 to 2, and a jump from 10 to
  // 80 passes through both lines and ends on 3.
  if (value > 20 && banners_->currentIndex() < 2) banners_->setCurrentIndex(2);
  if (value > 70 && banners_->currentIndex() != 3) banners_->setCurrentIndex(3);
}

void CorvaneInstall::filename_slot(const QString&) {}

// A failed registration doesn't make the install a failure: the paths gathered on the way are
// listed in one message, and the success banner follows once it is closed.
void CorvaneInstall::endInstall_slot() {
  if (!registerFailures_.isEmpty())
    showMessage(QStringLiteral("以下控件注册失败：") + registerFailures_.join(QStringLiteral("，")), 3);
  pages_->setCurrentIndex(2);
  banners_->setCurrentIndex(4);
}

void CorvaneInstall::failInstall_slot(const QString& message) {
  // Set before the message because the box blocks here while the progress page is still visible
  // behind it.
  progressLabel_->setText(QStringLiteral("安装失败"));
  showMessage(message, 4);
  // The end page offers "关闭" with the failure beside it, under a banner
  // that claims no progress; the install cannot be resumed.
  endStatus_->setText(QStringLiteral("安装失败"));
  endStatus_->show();
  pages_->setCurrentIndex(2);
  banners_->setCurrentIndex(kFailedBanner);
}

// Gathers the path instead of opening a box at once, since the engine carries on with its
// remaining steps. The code is not kept.
void CorvaneInstall::registerFailed_slot(const QString& path, int) { registerFailures_.append(path); }

void CorvaneInstall::close_slot() { close(); }

// Presses that child widgets such as buttons accept don't arrive here, so the drag starts from the
// remaining areas of the window.
void CorvaneInstall::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) setup::startSystemMove(this);
}
