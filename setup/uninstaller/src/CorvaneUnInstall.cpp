/*
 * Builds the uninstall dialog from two stacks, banners above pages, and steers one engine through
 * a removal. A click on the uninstall button goes through a check, a confirmation and a switch to
 * the progress page before the engine starts on a thread of the global pool. The engine reports
 * back by signals, which move the bar and finally bring up the end page and second banner. The
 * engine is shared between the two threads, so the destructor waits for the pool before deleting
 * it.
 */
#include "uninstaller/CorvaneUnInstall.h"

#include <QVariant>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrent>

#include "setup/FramelessWindow.h"
#include "setup/KTCustomMsgBox.h"
#include "setup/ProgressPage.h"
#include "setup/SetupScale.h"
#include "setup/TitleDrag.h"
#include "uninstaller/UnInstallPack.h"
#include "uninstaller/UninstallerResources.h"

using setup::scaled;

CorvaneUnInstall::CorvaneUnInstall(const QString& installFolder, QWidget* parent)
    : QDialog(parent), installFolder_(installFolder) {
  // Must come before the banners are built, since their style sheets name pictures inside these
  // resources.
  uninstaller::initUninstallerResources();
  QWidget* frame = setup::makeFramelessWindow(*this);

  banners_ = new QStackedWidget(frame);
  banners_->setFixedHeight(scaled(275));
  banners_->addWidget(
      buildBannerPage(QStringLiteral(".QWidget{border-image:url(:/new/prefix1/Resources/bg_top.png);border:none;}")));
  banners_->widget(0)->setProperty("picture", QStringLiteral("bg_top.png"));
  banners_->addWidget(buildBannerPage(QStringLiteral(".QWidget{border-image:url(:/new/prefix1/Resources/bg_top2.png);}")));
  banners_->widget(1)->setProperty("picture", QStringLiteral("bg_top2.png"));

  pages_ = new QStackedWidget(frame);
  pages_->setFixedHeight(scaled(107));
  const QString px14 = scaledPx(14);
  // One arg call fills both %1 markers, because arg replaces each occurrence of the
  // lowest-numbered marker. The percent signs in the rgba values have no digit after them and stay
  // as they are.
  const QString green = QStringLiteral(
                            "QPushButton{background:#2AC47A;border-radius:0px;font-size:%1px;color:rgba(255,255,255,100%);"
                            "font-family:\"黑体\";font-weight:400;}"
                            "QPushButton:hover,QPushButton:pressed{background:#2AC47A;border-radius:0px;font-size:%1px;"
                            "color:rgba(255,255,255,80%);font-family:\"黑体\";font-weight:400;}")
                            .arg(px14);
  const QString outline =
      QStringLiteral(
          "QPushButton{background:white;border:1px solid #2AC47A;border-radius:0px;font-size:%1px;"
          "color:rgba(42,196,122,100%);font-family:\"黑体\";font-weight:400;}"
          "QPushButton:hover,QPushButton:pressed{background:white;border:1px solid #2AC47A;border-radius:0px;"
          "font-size:%1px;color:rgba(42,196,122,80%);font-family:\"黑体\";font-weight:400;}")
          .arg(px14);

  auto* question = new QWidget;
  think_ = new QPushButton(QStringLiteral("考虑一下"), question);
  uninstall_ = new QPushButton(QStringLiteral("一键卸载"), question);
  think_->setStyleSheet(green);
  uninstall_->setStyleSheet(outline);
  auto* questionRow = new QHBoxLayout(question);
  questionRow->setSpacing(scaled(31));
  questionRow->addStretch();
  for (QPushButton* button : {think_, uninstall_}) {
    button->setFixedSize(scaled(120), scaled(32));
    questionRow->addWidget(button, 0, Qt::AlignCenter);
  }
  questionRow->addStretch();

  progressPage_ = new setup::ProgressPage(
      {.chunk = QColor(42, 196, 122),
       .labelPattern = QStringLiteral("已卸载%1%"),
       .barStretch = 1,
       .labelPlacement = setup::ProgressPage::LabelPlacement::BetweenStretches});
  progress_ = progressPage_->bar();
  progressLabel_ = progressPage_->label();

  auto* end = new QWidget;
  done_ = new QPushButton(QStringLiteral("卸载完成"), end);
  done_->setFixedSize(scaled(120), scaled(32));
  done_->setStyleSheet(green);
  auto* endColumn = new QVBoxLayout(end);
  endColumn->addWidget(done_, 0, Qt::AlignCenter);

  // The order of these calls fixes the page numbers: 0 question, 1 progress, 2 end. unInstall and
  // endInstall_slot switch by number, so a page inserted earlier would shift them. The stack also
  // takes ownership of the pages, which were created without a parent.
  pages_->addWidget(question);
  pages_->addWidget(progressPage_);
  pages_->addWidget(end);

  setup::layOutFramelessWindow(*this, frame, banners_, pages_);

  connect(uninstall_, &QPushButton::clicked, this, &CorvaneUnInstall::unInstall);
  // Backing out and finishing both end in reject, so the dialog's result does not tell whether
  // anything was removed; the engine's outcome does.
  connect(think_, &QPushButton::clicked, this, &QDialog::reject);
  connect(done_, &QPushButton::clicked, this, &QDialog::reject);

  engine_ = new UnInstallPack;
  engine_->readSetupConfig(installFolder_);
  // The engine emits from the pool thread while this window lives on the GUI thread, so these
  // default connections queue the calls and the slots may touch widgets. A direct connection would
  // run them on the wrong thread.
  connect(engine_, &UnInstallPack::SetFileName_signals, this, &CorvaneUnInstall::filename_slot);
  connect(engine_, &UnInstallPack::SetProgress_signals, this, &CorvaneUnInstall::progress_slot);
  connect(engine_, &UnInstallPack::finish_signals, this, &CorvaneUnInstall::endInstall_slot);
  // Before scaling, the height is the banner's 275 plus the pages' 107, which makes 382; change
  // the three together.
  setFixedSize(scaled(717), scaled(382));
}

CorvaneUnInstall::~CorvaneUnInstall() {
  // The uninstall runs to its end before its engine goes away.
  QThreadPool::globalInstance()->waitForDone();
  delete engine_;
}

// Each banner has its own close button because the stack shows one page at a time. The leading dot
// in the .QWidget selector limits the picture to plain QWidget objects, so the strip and the
// button do not draw it too.
QWidget* CorvaneUnInstall::buildBannerPage(const QString& style) {
  auto* page = new QWidget;
  page->setAttribute(Qt::WA_StyledBackground);
  page->setStyleSheet(style);
  auto* strip = new QFrame(page);
  strip->setFixedSize(scaled(717), scaled(25));
  strip->setStyleSheet(QStringLiteral(".QFrame{background-color: transparent;border-radius:0px;}"));
  auto* close = new QPushButton(strip);
  close->setProperty("mode", QStringLiteral("close"));
  close->setFixedSize(scaled(12), scaled(12));
  auto* row = new QHBoxLayout(strip);
  row->setSpacing(scaled(23));
  // With the stretch on the left, the right margin places the button: unscaled, it spans 662 to
  // 674 of the 717 width.
  row->setContentsMargins(0, 0, scaled(43), 0);
  row->addStretch();
  row->addWidget(close, 0, Qt::AlignVCenter);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(strip);
  column->addStretch();
  return page;
}

void CorvaneUnInstall::showMessage(int kind, const QString& sentence) {
  KTCustomMsgBox box(this);
  box.setup(kind, QStringLiteral("卸载程序"),
            QStringLiteral("<html><head/><body><p><span style=\"font-size:%1px;\">%2</span></p></body></html>")
                .arg(scaledPx(14), sentence.toHtmlEscaped()),
            2, 0);
  box.exec();
}

void CorvaneUnInstall::unInstall() {
  // Refused before the question and before anything is touched: only the
  // recorded install folder is ever uninstalled.
  QString reason;
  if (!engine_->mayUninstall(&reason)) {
    showMessage(4, reason);
    close();
    return;
  }
  const QString px18 = scaledPx(18);
  const QString question =
      QStringLiteral("<html><head/><body><p>"
                     "<span style=\"font-size:%1px;\">您即将</span>"
                     "<span style=\"font-size:%1px; color:#ff0000;\">卸载</span>"
                     "<span style=\"font-size:%1px;\">Sorvik签章Office插件！</span>"
                     "</p></body></html>")
          .arg(px18);
  KTCustomMsgBox box(this);
  box.setup(0, QStringLiteral("卸载程序"), question, 3, 0);
  // Any answer but 1 leaves the question page up, and the user can click again.
  if (box.exec() != 1) return;
  // Switching first takes the uninstall button out of view, so a second run cannot be clicked
  // while one is going.
  pages_->setCurrentIndex(1);
  // Passing the pointer makes the run work on engine_ itself, whose outcome is read later. The
  // call returns at once and its future is dropped; the end is learned from finish_signals.
  QtConcurrent::run(engine_, &UnInstallPack::StartUnInstall);
}

// The end page and banner come up for an Incomplete outcome as well, which then adds a message on
// top.
void CorvaneUnInstall::endInstall_slot() {
  progress_->setValue(100);
  pages_->setCurrentIndex(2);
  banners_->setCurrentIndex(1);
  // Files that stayed locked are not reported as removed.
  if (engine_->outcome() == UnInstallPack::Outcome::Incomplete) {
    QString message = QStringLiteral("部分文件无法删除，请关闭正在使用它们的程序后再次卸载！");
    // The first few by name, so the user knows which program to close.
    const QStringList stayed = engine_->leftBehind();
    if (!stayed.isEmpty()) {
      QStringList named;
      // With five names left, the first three are listed and "……" follows; with three or fewer,
      // mid returns them all and nothing is added. "bin/a.dll" is shown as "bin\a.dll".
      for (const QString& name : stayed.mid(0, 3)) named.append(QString(name).replace(u'/', u'\\'));
      if (stayed.size() > 3) named.append(QStringLiteral("……"));
      message += QStringLiteral("（") + named.join(QStringLiteral("、")) + QStringLiteral("）");
    }
    showMessage(3, message);
  }
}

void CorvaneUnInstall::progress_slot(int value) {
  progressPage_->setValue(value);
}

void CorvaneUnInstall::filename_slot(const QString&) {}

void CorvaneUnInstall::min_slot() { showMinimized(); }

void CorvaneUnInstall::mousePressEvent(QMouseEvent* event) {
  // Presses that a button handles do not reach the dialog, so dragging starts from the areas
  // around the buttons.
  if (event->button() == Qt::LeftButton) setup::startSystemMove(this);
}
