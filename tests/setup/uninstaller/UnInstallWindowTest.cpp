#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QThreadPool>

#include "SetupTestSupport.h"
#include "installer/InstallPack.h"
#include "setup/KTCustomMsgBox.h"
#include "setup/MachinePath.h"
#include "setup/SetupScale.h"
#include "uninstaller/CorvaneUnInstall.h"
#include "uninstaller/UnInstallPack.h"

namespace {

using namespace setuptest;

void InstallShipped() {
  InstallFolderHost();
  const QString package = BuildPackage(Scratch(QStringLiteral("VantrelInstall.pkg")), {MakeProductFolder()}, ShippedConfig());
  InstallPack installer;
  ASSERT_TRUE(installer.readPackage(package));
  installer.setPauseMs(0);
  installer.installFolderCreated = true;  // as the window does for a missing folder
  ASSERT_TRUE(installer.StartInstall(QString::fromUtf16(kInstallDir)));
}

TEST(UnInstallWindow, CancelKeepsTheQuestionConfirmRemovesEverything) {
  EnsureApp(true);
  InstallShipped();
  CorvaneUnInstall window(QStringLiteral("C:/VantrelSoft"));
  window.engine()->setPausesEnabled(false);
  window.show();
  EXPECT_EQ(window.size(), QSize(717, 382));
  EXPECT_EQ(window.engine()->settings().ProductName, QStringLiteral("Sorvik签章Office插件"));

  QString question;
  OnNextModal([&question](QWidget* w) {
    auto* box = qobject_cast<KTCustomMsgBox*>(w);
    ASSERT_NE(box, nullptr);
    question = box->text();
    EXPECT_EQ(box->title(), QStringLiteral("卸载程序"));
    box->cancelButton()->click();
  });
  window.uninstallButton()->click();
  EXPECT_TRUE(question.contains(QStringLiteral("font-size:19px; color:#ff0000;\">卸载</span>")));
  EXPECT_EQ(window.pageStack()->currentIndex(), 0);
  EXPECT_TRUE(QFileInfo::exists(InstallFolderHost() + QStringLiteral("DLV.xml")));

  QStringList labels;
  QObject::connect(window.engine(), &UnInstallPack::SetProgress_signals, &window,
                   [&window, &labels](int) { labels.append(window.progressLabel()->text()); }, Qt::QueuedConnection);
  OnNextModal([](QWidget* w) { qobject_cast<KTCustomMsgBox*>(w)->yesButton()->click(); });
  window.uninstallButton()->click();
  EXPECT_EQ(window.pageStack()->currentIndex(), 1);
  ASSERT_TRUE(WaitUntil([&] { return window.pageStack()->currentIndex() == 2; }));
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_EQ(window.bannerStack()->currentIndex(), 1);
  EXPECT_EQ(window.progressBar()->value(), 100);
  EXPECT_EQ(labels.first(), QStringLiteral("已卸载1%"));
  EXPECT_EQ(labels.last(), QStringLiteral("已卸载100%"));
  EXPECT_FALSE(QFileInfo::exists(setup::hostPath(QStringLiteral("C:\\VantrelSoft"))));
  // The end as it is seen: the uninstaller's own banner and "卸载完成".
  EXPECT_EQ(VisibleTexts(&window), QStringList{QStringLiteral("卸载完成")});
  EXPECT_EQ(VisibleBanner(window.bannerStack()), QStringLiteral("bg_top2.png"));
}

// Started in a folder that is not the recorded install folder: the reason in
// a message box, the window closes, and nothing is touched.
TEST(UnInstallWindow, AnotherFolderIsRefusedAndTheWindowCloses) {
  EnsureApp(true);
  InstallShipped();
  const QString other = setup::hostPath(QStringLiteral("C:\\Other\\"));
  QDir().mkpath(other);
  QFile::copy(InstallFolderHost() + QStringLiteral("SetupCfg.xml"), other + QStringLiteral("SetupCfg.xml"));
  WriteFile(other + QStringLiteral("precious.doc"), "keep me");
  CorvaneUnInstall window(QStringLiteral("C:/Other"));
  window.engine()->setPausesEnabled(false);
  window.show();
  QString reason;
  QString title;
  bool asked = false;
  OnNextModal([&](QWidget* w) {
    auto* box = qobject_cast<KTCustomMsgBox*>(w);
    ASSERT_NE(box, nullptr);
    reason = box->text();
    title = box->title();
    asked = box->noButton()->isVisible();  // a question would offer a second button
    box->yesButton()->click();
  });
  window.uninstallButton()->click();
  EXPECT_TRUE(reason.contains(QStringLiteral("不是本产品的安装目录"))) << reason.toStdString();
  EXPECT_EQ(title, QStringLiteral("卸载程序"));
  EXPECT_FALSE(asked);
  EXPECT_FALSE(window.isVisible());
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("precious.doc")));
  EXPECT_TRUE(QFileInfo::exists(InstallFolderHost() + QStringLiteral("PAVO18.ocx")));
  EXPECT_TRUE(StubCalls().filter(QStringLiteral("unregister")).isEmpty());
  EXPECT_EQ(window.engine()->outcome(), UnInstallPack::Outcome::NotRun);
}

// The install folder was replaced by a link to another folder that holds
// copies of the record: the window says why and closes, and nothing there
// or anywhere else is touched.
TEST(UnInstallWindow, AnInstallFolderThatIsALinkIsRefusedAndTheWindowCloses) {
  EnsureApp(true);
  InstallShipped();
  const QString installed = setup::hostPath(QStringLiteral("C:\\VantrelSoft"));
  const QString victim = setup::hostPath(QStringLiteral("C:\\Victim\\"));
  QDir().mkpath(victim);
  for (const char* copied : {"SetupFiles.lst", "SetupCfg.xml", "VantrelUnInstall.exe"})
    ASSERT_TRUE(QFile::copy(installed + u'/' + QLatin1String(copied), victim + QLatin1String(copied)));
  WriteFile(victim + QStringLiteral("precious.doc"), "keep me");
  ASSERT_TRUE(QDir(installed).removeRecursively());
  ASSERT_TRUE(QFile::link(victim, installed));
  // The copy in the temporary folder is started in the folder as resolved.
  CorvaneUnInstall window(QStringLiteral("C:/Victim"));
  window.engine()->setPausesEnabled(false);
  window.show();
  QString reason;
  bool asked = false;
  OnNextModal([&](QWidget* w) {
    auto* box = qobject_cast<KTCustomMsgBox*>(w);
    ASSERT_NE(box, nullptr);
    reason = box->text();
    asked = box->noButton()->isVisible();
    box->yesButton()->click();
  });
  window.uninstallButton()->click();
  EXPECT_TRUE(reason.contains(QStringLiteral("链接"))) << reason.toStdString();
  EXPECT_FALSE(asked);
  EXPECT_FALSE(window.isVisible());
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_EQ(window.engine()->outcome(), UnInstallPack::Outcome::NotRun);
  EXPECT_TRUE(QFileInfo(installed).isSymLink());
  for (const char* kept : {"SetupFiles.lst", "SetupCfg.xml", "VantrelUnInstall.exe", "precious.doc"})
    EXPECT_TRUE(QFileInfo::exists(victim + QLatin1String(kept))) << kept;
  EXPECT_TRUE(StubCalls().filter(QStringLiteral("unregister")).isEmpty());
}

// Each picture is checked for what a person sees: the texts on the page
// that is shown and the banner as drawn.
TEST(UnInstallWindowScreenshots, EveryPageAtBothScales) {
  const QImage installerPreparing(QStringLiteral(SETUP_INSTALLER_PICTURES "/bg_top2.png"));
  ASSERT_FALSE(installerPreparing.isNull());
  for (const double scale : {1.0, 1.35}) {
    EnsureApp(true, scale);
    const QString suffix = scale == 1.0 ? QStringLiteral("100") : QStringLiteral("135");
    CorvaneUnInstall window(QStringLiteral("C:/VantrelSoft"));
    window.show();
    EXPECT_EQ(window.width(), static_cast<int>(717 * scale));
    SaveScreenshot(&window, QStringLiteral("uninstaller_page0_%1").arg(suffix));
    EXPECT_EQ(VisibleTexts(&window), (QStringList{QStringLiteral("考虑一下"), QStringLiteral("一键卸载")}));
    window.pageStack()->setCurrentIndex(1);
    window.progress_slot(70);
    SaveScreenshot(&window, QStringLiteral("uninstaller_progress70_%1").arg(suffix));
    EXPECT_EQ(VisibleTexts(&window), QStringList{QStringLiteral("已卸载70%")});
    window.endInstall_slot();
    SaveScreenshot(&window, QStringLiteral("uninstaller_done_%1").arg(suffix));
    EXPECT_EQ(VisibleTexts(&window), QStringList{QStringLiteral("卸载完成")});
    // The end's banner is the uninstaller's "卸载完成", not the installer's "正在准备安装…".
    const QImage done(QStringLiteral(":/new/prefix1/Resources/bg_top2.png"));
    const double own = BannerDifference(window.bannerStack(), done);
    const double installers = BannerDifference(window.bannerStack(), installerPreparing);
    EXPECT_LT(own, 8.0) << suffix.toStdString();
    EXPECT_GT(installers, 2 * own + 4) << suffix.toStdString();
    KTCustomMsgBox box(&window);
    box.setup(0, QStringLiteral("卸载程序"),
              QStringLiteral("<html><head/><body><p><span style=\"font-size:%1px;\">您即将</span>"
                             "<span style=\"font-size:%1px; color:#ff0000;\">卸载</span>"
                             "<span style=\"font-size:%1px;\">Sorvik签章Office插件！</span></p></body></html>")
                  .arg(scaledPx(18)),
              3, 0);
    box.show();
    SaveScreenshot(&box, QStringLiteral("uninstaller_question_%1").arg(suffix));
    KTCustomMsgBox admin;
    admin.setup(1, QStringLiteral("提示框"),
                QStringLiteral("<html><head/><body><p><span style=\"font-size:14px;\">请以管理员权限运行本安装程序！</span></p></body></html>"),
                2, 0);
    admin.show();
    SaveScreenshot(&admin, QStringLiteral("uninstaller_admin_%1").arg(suffix));
  }
}

}  // namespace
