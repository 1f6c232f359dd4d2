/*
 * Drives the installer's window as a user would, by clicking its buttons and reading what it
 * shows, with a real package beside the program path. Modal dialogs block the call that opens
 * them, so a test arms a driver with OnNextModal or AnswerNextMessage before the click or
 * constructor that brings the dialog up. An accepted click starts the install and moves to page 1;
 * WaitForEnd then processes events until page 2, the closing page. The results are checked on the
 * window and on the simulated machine. The last test walks through the pages by hand and saves
 * pictures at two scales.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QThreadPool>

#include "InstallTestSupport.h"
#include "installer/CorvaneInstall.h"
#include "installer/LicenceDialog.h"
#include "installer/Tips.h"
#include "packer/ZipWriter.h"
#include "setup/KTCustomMsgBox.h"
#include "setup/MachinePath.h"
#include "setup/RegistrySettings.h"
#include "setup/SetupScale.h"
#include "shell/process.h"
#include "shell/shellapi.h"
#include "shell/testing.h"

namespace {

using namespace setuptest;

// The installer program's path; its package lies beside it.
QString ProgramWithPackage(const QByteArray& config = ShippedConfig(), const QString& product = QString()) {
  // No program file is made: the window needs just the path and looks for the package at that path
  // plus ".pkg".
  const QString program = Scratch(QStringLiteral("VantrelInstall"));
  BuildPackage(program + QStringLiteral(".pkg"), {product.isEmpty() ? MakeProductFolder() : product}, config);
  return program;
}

// Answers the next message box with its first button and keeps its text.
void AnswerNextMessage(QString* text, QString* title = nullptr) {
  // The pointers are kept until the dialog appears, which may be long after this function has
  // returned, so the caller's strings must live until then. If another kind of dialog comes up,
  // the assertion leaves the lambda without a click.
  OnNextModal([text, title](QWidget* w) {
    auto* box = qobject_cast<KTCustomMsgBox*>(w);
    ASSERT_NE(box, nullptr);
    *text = box->text();
    if (title != nullptr) *title = box->title();
    box->yesButton()->click();
  });
}

// Copies sleep under the wanted name, so a process of that name runs for 30 seconds without the
// real program. The spelling of exeName is kept, as the window's check depends on upper and lower
// case. The caller owns the handle and has to end the process.
HANDLE StartNamed(const QString& exeName) {
  const QString copy = Scratch(QStringLiteral("bin-") + exeName) + u'/' + exeName;
  QDir().mkpath(QFileInfo(copy).absolutePath());
  QFile::copy(QStringLiteral("/bin/sleep"), copy);
  return winsim::shell::StartProcess({copy.toStdU16String(), {u"30"}, {}});
}

// The process is ended first, as the handle is needed for that and is gone once closed.
void Stop(HANDLE process) {
  winsim::shell::KillProcessTree(process);
  CloseShellHandle(process);
}

// The page is awaited first because its change arrives as an event, and waitForDone() processes
// none. Then the pool is drained, so that no worker is still busy when the test destroys the
// window, and the last processEvents() delivers what the worker had queued. The result tells just
// whether page 2 was reached in 30 seconds.
bool WaitForEnd(CorvaneInstall& window) {
  const bool ended = WaitUntil([&] { return window.pageStack()->currentIndex() == 2; }, 30000);
  QThreadPool::globalInstance()->waitForDone();
  QApplication::processEvents();
  return ended;
}

TEST(InstallWindow, AgreementGatesTheInstallButton) {
  EnsureApp();
  CorvaneInstall window(ProgramWithPackage());
  ASSERT_FALSE(window.endedByUninstall());
  EXPECT_EQ(window.size(), QSize(717, 382));
  EXPECT_EQ(window.pageStack()->currentIndex(), 0);
  EXPECT_EQ(window.bannerStack()->currentIndex(), 0);
  EXPECT_EQ(window.folderEdit()->text(), QStringLiteral("C:\\VantrelSoft\\"));
  window.show();
  // The box starts out ticked, so the first click withdraws the agreement and the second gives it
  // back.
  window.agreeBox()->click();
  EXPECT_FALSE(window.installButton()->isEnabled());
  window.agreeBox()->click();
  EXPECT_TRUE(window.installButton()->isEnabled());
}

TEST(InstallWindow, FolderChecksShowTheirMessages) {
  EnsureApp();
  CorvaneInstall window(ProgramWithPackage());
  window.show();
  // Blanks count as no folder and get the request to choose one. "x" and "relative\path" are text
  // without a drive and get the message to check the folder.
  const std::pair<const char*, const char16_t*> cases[] = {
      {"   ", u"请选择安装目录！"}, {"x", u"安装失败，请检查安装目录！"}, {"relative\\path", u"安装失败，请检查安装目录！"}};
  for (const auto& [folder, message] : cases) {
    window.folderEdit()->setText(QString::fromUtf8(folder));
    QString text;
    QString title;
    AnswerNextMessage(&text, &title);
    window.installButton()->click();
    EXPECT_TRUE(text.contains(QString::fromUtf16(message))) << folder << " -> " << text.toStdString();
    EXPECT_EQ(title, QStringLiteral("提示框"));
    EXPECT_EQ(window.pageStack()->currentIndex(), 0);
  }
}

TEST(InstallWindow, RunningOfficeProgramsStopTheInstallInOrder) {
  EnsureApp();
  CorvaneInstall window(ProgramWithPackage());
  window.show();
  // WPS is started first, yet Word must be named first: the order of the checks decides, not the
  // order of starting. One message is shown per click, so WPS is reported once Word has ended.
  HANDLE wps = StartNamed(QStringLiteral("wps.exe"));
  HANDLE word = StartNamed(QStringLiteral("WINWORD.EXE"));
  QString text;
  AnswerNextMessage(&text);
  window.installButton()->click();
  EXPECT_TRUE(text.contains(QStringLiteral("安装失败，请关闭Word文档！"))) << text.toStdString();
  Stop(word);
  AnswerNextMessage(&text);
  window.installButton()->click();
  EXPECT_TRUE(text.contains(QStringLiteral("安装失败，请关闭WPS文档！"))) << text.toStdString();
  Stop(wps);
  EXPECT_EQ(window.pageStack()->currentIndex(), 0);
}

TEST(InstallWindow, DriveRootGetsTheDefaultFolderAndLowerCaseWordDoesNotStop) {
  EnsureApp();
  // In small letters the name does not match "WINWORD.EXE", so this process must not hold up the
  // install. It is kept running until the install has ended, or the test would show nothing.
  HANDLE word = StartNamed(QStringLiteral("winword.exe"));
  CorvaneInstall window(ProgramWithPackage());
  window.engine()->setPauseMs(0);
  window.show();
  // The blanks are trimmed and the bare drive gets a folder added, so the files land in
  // D:\QuorvelSoft. The edit field keeps what was typed, as the last check shows.
  window.folderEdit()->setText(QStringLiteral("  D: "));
  window.installButton()->click();
  EXPECT_EQ(window.pageStack()->currentIndex(), 1);
  ASSERT_TRUE(WaitForEnd(window));
  Stop(word);
  EXPECT_TRUE(QFileInfo(setup::hostPath(QStringLiteral("D:\\QuorvelSoft\\DLV.xml"))).isFile());
  EXPECT_EQ(window.folderEdit()->text(), QStringLiteral("  D: "));
}

TEST(InstallWindow, NewUserClicksThroughLicenceFolderProgressAndDone) {
  EnsureApp();
  CorvaneInstall window(ProgramWithPackage(ShippedConfig(
      QStringLiteral("<ShowExe><Item name=\"签章\">DLV.xml</Item></ShowExe>"
                     "<ShowMenu><Item name=\"卸载\">VantrelUnInstall.exe</Item></ShowMenu>"))));
  window.engine()->setPauseMs(0);
  window.show();

  QString licence;
  OnNextModal([&licence](QWidget* w) {
    auto* dialog = qobject_cast<LicenceDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    licence = dialog->licenceText();
    dialog->okButton()->click();
  });
  window.licenceButton()->click();
  // The licence is packed as GBK with CR LF line ends. A readable heading followed directly by a
  // line feed shows that it was decoded and that the CR was dropped.
  EXPECT_TRUE(licence.startsWith(QStringLiteral("最终用户许可协议\n")));

  QVector<int> values;
  // With the window as context, the lambda runs on the window's thread, so values needs no lock
  // even when the engine sends from a worker.
  QObject::connect(window.engine(), &InstallPack::SetProgress_signals, &window, [&values](int v) { values.append(v); });
  window.installButton()->click();
  // Checked before any event is processed: the click itself must switch the banner, without
  // waiting for the first progress value.
  EXPECT_EQ(window.bannerStack()->currentIndex(), 1);
  ASSERT_TRUE(WaitForEnd(window));
  EXPECT_EQ(VisibleBanner(window.bannerStack()), QStringLiteral("bg_top5.png"));
  EXPECT_EQ(VisibleTexts(&window), QStringList{QStringLiteral("关闭")});
  EXPECT_EQ(window.progressBar()->value(), 100);
  EXPECT_EQ(values.last(), 100);

  const QString host = InstallFolderHost();
  EXPECT_TRUE(QFileInfo(host + QStringLiteral("PAVO18.ocx")).isFile());
  EXPECT_FALSE(ReadFile(host + QStringLiteral("SetupCfg.xml")).isEmpty());
  EXPECT_EQ(StubCalls().filter(QStringLiteral("register")).size(), 1);
  EXPECT_FALSE(setup::RegistrySettings(HKEY_LOCAL_MACHINE, QString::fromUtf16(kUninstallKey))
                   .stringValue(QStringLiteral("UninstallString"))
                   .isEmpty());
  // SHGetFolderPathW expects a buffer of MAX_PATH characters. The engine leaves desktop links out
  // unless createDesktopLinks is set, and this test does not set it, so the link shows that the
  // window asked for it.
  WCHAR desktop[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop);
  EXPECT_TRUE(QFileInfo(setup::hostPath(QString::fromUtf16(desktop)) + QStringLiteral("/签章.lnk")).isSymLink());
}

TEST(InstallWindow, FailedInstallIsReportedAndEndsOnTheClosePage) {
  EnsureApp();
  const QString zip = Scratch(QStringLiteral("evil.zip"));
  {
    // The part holds a name that climbs out of the install folder, which the engine must refuse
    // while unpacking. The writer is closed before the package is built, so the part is complete
    // on disk.
    packer::ZipWriter writer;
    ASSERT_TRUE(writer.open(zip.toStdString()));
    writer.addFile("../escape.txt", "x", 6);
    ASSERT_TRUE(writer.close());
  }
  const QString program = Scratch(QStringLiteral("VantrelInstall"));
  BuildPackageFromParts(program + QStringLiteral(".pkg"), {zip}, ShippedConfig());
  CorvaneInstall window(program);
  window.show();
  QString text;
  QString title;
  // Unpacking fails after the install has begun, so this box may come up while WaitForEnd
  // processes events; text and title have to be still alive there.
  AnswerNextMessage(&text, &title);
  window.installButton()->click();
  ASSERT_TRUE(WaitForEnd(window));
  EXPECT_TRUE(text.contains(QStringLiteral("安装失败，解压文件出错！"))) << text.toStdString();
  EXPECT_EQ(title, QStringLiteral("出错"));
  // What is seen: the failure beside "关闭", under the product's name alone,
  // not a banner that says the install is being prepared.
  EXPECT_EQ(VisibleTexts(&window), (QStringList{QStringLiteral("关闭"), QStringLiteral("安装失败")}));
  EXPECT_EQ(VisibleBanner(window.bannerStack()), QStringLiteral("bg_top.png"));
  // The file name tells which picture was set, the comparison what is really drawn. Stretching
  // allows a mean difference below 8. The other picture must be clearly further away: if plain is
  // 3, preparing has to exceed 10.
  const double plain = BannerDifference(window.bannerStack(), QImage(QStringLiteral(":/new/prefix1/Resources/bg_top.png")));
  const double preparing =
      BannerDifference(window.bannerStack(), QImage(QStringLiteral(":/new/prefix1/Resources/bg_top2.png")));
  EXPECT_LT(plain, 8.0);
  EXPECT_GT(preparing, 2 * plain + 4);
}

TEST(InstallWindow, DamagedPackageIsRefusedBeforeAnythingStarts) {
  EnsureApp();
  const QString program = ProgramWithPackage();
  QFile package(program + QStringLiteral(".pkg"));
  // Cut in half before the window exists. The window still opens as usual, and the refusal comes
  // at the click, with the first page kept and no install started.
  ASSERT_TRUE(package.resize(package.size() / 2));
  CorvaneInstall window(program);
  window.show();
  QString text;
  AnswerNextMessage(&text);
  window.installButton()->click();
  EXPECT_TRUE(text.contains(QStringLiteral("安装包已损坏，无法安装！"))) << text.toStdString();
  EXPECT_EQ(window.pageStack()->currentIndex(), 0);
  EXPECT_FALSE(window.installStarted());
}

TEST(InstallWindow, FailedRegistrationIsReportedAtTheEnd) {
  EnsureApp();
  const QString product = MakeProductFolder();
  // QFile::copy does not overwrite, so the working stub has to be removed before the failing one
  // can take its name.
  QFile::remove(product + QStringLiteral("/PAVO18.ocx"));
  QFile::copy(StubRegisterFail(), product + QStringLiteral("/PAVO18.ocx"));
  CorvaneInstall window(ProgramWithPackage(ShippedConfig(), product));
  window.engine()->setPauseMs(0);
  window.show();
  QString text;
  QString title;
  AnswerNextMessage(&text, &title);
  window.installButton()->click();
  ASSERT_TRUE(WaitForEnd(window));
  // A control that fails to register does not fail the install: the closing page is reached, and
  // the box is titled as a warning, not as an error.
  EXPECT_TRUE(text.contains(QStringLiteral("以下控件注册失败"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("PAVO18.ocx")));
  EXPECT_EQ(title, QStringLiteral("警告"));
}

// A machine on which the product is already installed: the uninstall entry in the registry and an
// uninstaller that can be run. With both in place the window's constructor shows the Tips dialog.
class AlreadyInstalled : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    setup::RegistrySettings(HKEY_LOCAL_MACHINE, QString::fromUtf16(kUninstallKey))
        .setString(QStringLiteral("UninstallString"), QStringLiteral("C:\\VantrelSoft\\VantrelUnInstall.exe"));
    const QString uninstaller = InstallFolderHost() + QStringLiteral("VantrelUnInstall.exe");
    WriteFile(uninstaller, "#!/bin/sh\nexit 0\n");
    // The file is written without the right to execute. It is added here so that starting the
    // uninstaller can succeed, which the test checks.
    QFile::setPermissions(uninstaller, QFile::permissions(uninstaller) | QFile::ExeOwner);
    // The call record is shared by the process, so it is emptied last; the tests then count just
    // the calls of the window they build.
    winsim::shell::testing::ClearCalls();
  }
};

TEST_F(AlreadyInstalled, UninstallStartsTheUninstallerAndEndsTheInstaller) {
  // Armed before the window is built, because the dialog runs inside the constructor, which does
  // not return until a button is clicked.
  OnNextModal([](QWidget* w) {
    auto* tips = qobject_cast<Tips*>(w);
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->title(), QStringLiteral("提示"));
    tips->uninstallButton()->click();
  });
  CorvaneInstall window(ProgramWithPackage());
  EXPECT_TRUE(window.endedByUninstall());
  const auto calls = winsim::shell::testing::CallsOf("ShellExecuteW");
  ASSERT_EQ(calls.size(), 1u);
  // The path is handed on in the Windows form found in the registry, not as a host path.
  EXPECT_EQ(calls[0].file, u"C:\\VantrelSoft\\VantrelUnInstall.exe");
  EXPECT_TRUE(calls[0].succeeded);
}

TEST_F(AlreadyInstalled, RepairEndsTheListedProgramsAndGoesOn) {
  HANDLE listed = StartNamed(QStringLiteral("Sealer.exe"));
  OnNextModal([](QWidget* w) { qobject_cast<Tips*>(w)->repairButton()->click(); });
  CorvaneInstall window(
      ProgramWithPackage(ShippedConfig(QStringLiteral("<KillBeforeInstall><i>Sealer.exe</i></KillBeforeInstall>"))));
  EXPECT_FALSE(window.endedByUninstall());
  // The process would sleep for 30 seconds, so its end within 5 seconds shows that the window
  // ended it on account of the KillBeforeInstall list.
  EXPECT_EQ(winsim::shell::WaitForProcess(listed, 5000), WAIT_OBJECT_0);
  CloseShellHandle(listed);
  // Repair must not run the uninstaller, so each way of starting a program through the shell is
  // checked for calls.
  for (const char* start : {"ShellExecuteW", "ShellExecuteA", "ShellExecuteExW"})
    EXPECT_TRUE(winsim::shell::testing::CallsOf(start).empty()) << start;
}

// Each picture is checked for what a person sees: the texts on the page that
// is shown and the banner picture it shows.
TEST(InstallWindowScreenshots, EveryPageAtBothScales) {
  for (const double scale : {1.0, 1.35}) {
    // The scale is set before the window is built, which takes its size from it. The width is cut
    // to a whole pixel: 717 * 1.35 = 967.95 gives 967.
    EnsureApp(false, scale);
    const QString suffix = scale == 1.0 ? QStringLiteral("100") : QStringLiteral("135");
    CorvaneInstall window(ProgramWithPackage());
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.width(), static_cast<int>(717 * scale));
    SaveScreenshot(&window, QStringLiteral("installer_page0_%1").arg(suffix));
    const QStringList start = VisibleTexts(&window);
    for (const char16_t* seen : {u"产品安装向导", u"我已阅读并同意安装", u"用户许可协议", u"安装位置", u"浏览", u"安装"})
      EXPECT_TRUE(start.contains(QString::fromUtf16(seen))) << QString::fromUtf16(seen).toStdString();
    // No install runs here. The pages are switched and the slots called by hand, so each state
    // stands still while its picture is taken.
    window.pageStack()->setCurrentIndex(1);
    window.bannerStack()->setCurrentIndex(1);
    window.progress_slot(10);
    SaveScreenshot(&window, QStringLiteral("installer_progress10_%1").arg(suffix));
    EXPECT_EQ(VisibleTexts(&window), QStringList{QStringLiteral("正在安装10%")});
    EXPECT_EQ(VisibleBanner(window.bannerStack()), QStringLiteral("bg_top2.png"));
    window.progress_slot(50);
    SaveScreenshot(&window, QStringLiteral("installer_progress50_%1").arg(suffix));
    EXPECT_EQ(VisibleBanner(window.bannerStack()), QStringLiteral("bg_top3.png"));
    window.progress_slot(80);
    SaveScreenshot(&window, QStringLiteral("installer_progress80_%1").arg(suffix));
    EXPECT_EQ(VisibleTexts(&window), QStringList{QStringLiteral("正在安装80%")});
    EXPECT_EQ(VisibleBanner(window.bannerStack()), QStringLiteral("bg_top4.png"));
    window.endInstall_slot();
    SaveScreenshot(&window, QStringLiteral("installer_done_%1").arg(suffix));
    EXPECT_EQ(VisibleTexts(&window), QStringList{QStringLiteral("关闭")});
    EXPECT_EQ(VisibleBanner(window.bannerStack()), QStringLiteral("bg_top5.png"));
    EXPECT_LT(BannerDifference(window.bannerStack(), QImage(QStringLiteral(":/new/prefix1/Resources/bg_top5.png"))), 8.0);
    QString shown;
    // failInstall_slot waits in its message box, so the answer is armed first. It is called on the
    // finished page, which shows that a failure also adds its text there.
    AnswerNextMessage(&shown);
    window.failInstall_slot(QStringLiteral("安装失败，解压文件出错！"));
    SaveScreenshot(&window, QStringLiteral("installer_failed_%1").arg(suffix));
    EXPECT_EQ(VisibleTexts(&window), (QStringList{QStringLiteral("关闭"), QStringLiteral("安装失败")}));

    // The dialogs are opened with show(), which returns at once, where a modal call would wait for
    // an answer. processEvents() lets them lay out and paint before the picture is taken.
    LicenceDialog licence(window.engine()->licence);
    licence.show();
    QApplication::processEvents();
    SaveScreenshot(&licence, QStringLiteral("installer_licence_%1").arg(suffix));
    Tips tips;
    tips.show();
    QApplication::processEvents();
    SaveScreenshot(&tips, QStringLiteral("installer_tips_%1").arg(suffix));
    KTCustomMsgBox box(&window);
    // The font size is written into the HTML in pixels, so it is scaled here to fit the rest of
    // the box.
    box.setup(1, QStringLiteral("<html><head/><body><p><span style=\" font-size:%1px;\">请选择安装目录！</span></p></body></html>")
                     .arg(scaledPx(14)), 2, 0);
    box.show();
    QApplication::processEvents();
    SaveScreenshot(&box, QStringLiteral("installer_message_%1").arg(suffix));
  }
}

}  // namespace
