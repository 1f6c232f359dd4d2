#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "SetupTestSupport.h"
#include "installer/InstallPack.h"
#include "setup/MachinePath.h"
#include "setup/RegistrySettings.h"
#include "shell/shellapi.h"
#include "shell/testing.h"
#include "uninstaller/UnInstallPack.h"

namespace {

using namespace setuptest;

const QString kFolder = QStringLiteral("C:/VantrelSoft");

setup::RegistrySettings UninstallKey() {
  return setup::RegistrySettings(HKEY_LOCAL_MACHINE,
                                 QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vantrel"));
}

class UnInstallPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp(true);
    host_ = InstallFolderHost();
  }
  // Installs the sample product with the configuration, as the installer does.
  // created: whether the install folder was made for the install (the window
  // makes a missing one) or was there before.
  void Install(const QByteArray& config, const QString& product = QString(), bool created = true) {
    const QString folder = product.isEmpty() ? MakeProductFolder() : product;
    ASSERT_FALSE(BuildPackage(Scratch(QStringLiteral("VantrelInstall.pkg")), {folder}, config).isEmpty());
    InstallPack installer;
    ASSERT_TRUE(installer.readPackage(Scratch(QStringLiteral("VantrelInstall.pkg"))));
    installer.setPauseMs(0);
    installer.createDesktopLinks = true;
    installer.installFolderCreated = created;
    ASSERT_TRUE(installer.StartInstall(QString::fromUtf16(kInstallDir)));
  }
  void Uninstall(const QString& folder = kFolder) {
    engine_.setPausesEnabled(false);
    QObject::connect(&engine_, &UnInstallPack::SetFileName_signals, [this](const QString& t) { log_.texts.append(t); });
    QObject::connect(&engine_, &UnInstallPack::SetProgress_signals, [this](int v) { log_.values.append(v); });
    QObject::connect(&engine_, &UnInstallPack::finish_signals, [this]() { ++log_.finished; });
    QObject::connect(&engine_, &UnInstallPack::failed_signals, [this](const QString& m) { log_.failures.append(m); });
    engine_.readSetupConfig(folder);
    engine_.StartUnInstall();
  }
  UnInstallPack engine_;
  SignalLog log_;
  QString host_;
};

TEST_F(UnInstallPackTest, ShippedConfigurationRemovesWhatWasInstalled) {
  Install(ShippedConfig());
  WriteFile(host_ + QStringLiteral("log/OfficeDeviceLog_01.log"), "written while the product ran");
  Uninstall();
  EXPECT_EQ(log_.values, (QVector<int>{1, 6, 16, 20, 70, 70, 70, 70, 70, 100}));
  EXPECT_EQ(log_.texts, (QStringList{QStringLiteral("正在卸载文件..."), QStringLiteral("正在卸载:Sorvik签章Office插件"),
                                     QStringLiteral("正在删除注册表..."),
                                     QStringLiteral("正在反注册:C:/VantrelSoft/PAVO18.ocx"), QStringLiteral("卸载完成")}));
  EXPECT_EQ(log_.finished, 1);
  EXPECT_FALSE(QFileInfo::exists(host_));
  EXPECT_FALSE(UninstallKey().exists());
  EXPECT_EQ(StubCalls().filter(QStringLiteral("unregister")).size(), 1);
  EXPECT_EQ(engine_.outcome(), UnInstallPack::Outcome::Removed);
}

TEST_F(UnInstallPackTest, ShortcutsProgramGroupAndOrder) {
  Install(ShippedConfig(QStringLiteral("<ShowExe><Item name=\"b\">DLV.xml</Item><Item name=\"a\">DLV.xml</Item></ShowExe>"
                                       "<ShowMenu><Item name=\"m\">DLV.xml</Item></ShowMenu>")));
  const QString desktop = ShellFolderHost(CSIDL_DESKTOPDIRECTORY);
  const QString group = ShellFolderHost(CSIDL_PROGRAMS) + QStringLiteral("/Sorvik签章Office插件");
  ASSERT_TRUE(QFileInfo(desktop + QStringLiteral("/a.lnk")).isSymLink());
  ASSERT_TRUE(QFileInfo(group).isDir());
  WriteFile(desktop + QStringLiteral("/unrelated.txt"), "stays");
  Uninstall();
  const int a = log_.texts.indexOf(QStringLiteral("正在卸载:a"));
  EXPECT_GE(a, 0);
  EXPECT_EQ(log_.texts.indexOf(QStringLiteral("正在卸载:b")), a + 1);
  EXPECT_EQ(log_.values.mid(4, 2), (QVector<int>{30, 32}));
  EXPECT_FALSE(QFileInfo(desktop + QStringLiteral("/a.lnk")).isSymLink());
  EXPECT_FALSE(QFileInfo(desktop + QStringLiteral("/b.lnk")).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(desktop + QStringLiteral("/unrelated.txt")));
  EXPECT_FALSE(QFileInfo::exists(group));
}

TEST_F(UnInstallPackTest, ProgramGroupWithAHiddenFileStays) {
  Install(ShippedConfig(QStringLiteral("<ShowMenu><Item name=\"m\">DLV.xml</Item></ShowMenu>")));
  const QString group = ShellFolderHost(CSIDL_PROGRAMS) + QStringLiteral("/Sorvik签章Office插件");
  WriteFile(group + QStringLiteral("/.hidden"), "h");
  Uninstall();
  EXPECT_TRUE(QFileInfo::exists(group + QStringLiteral("/.hidden")));
  EXPECT_FALSE(QFileInfo(group + QStringLiteral("/m.lnk")).isSymLink());
}

TEST_F(UnInstallPackTest, TwoControlsAndTheProgramsToRun) {
  const QString product = MakeProductFolder();
  QFile::copy(StubRegisterOk(), product + QStringLiteral("/Second.ocx"));
  WriteFile(product + QStringLiteral("/clean.bat"), "echo cleaned > \"$TMPDIR/cleaned.txt\"\n");
  WriteFile(product + QStringLiteral("/Tool.BAT"), "#!/bin/sh\nexit 0\n");
  Install(ConfigWith(QStringLiteral("P"), QStringLiteral("<RegisterDLL><i>PAVO18.ocx</i><i>Second.ocx</i></RegisterDLL>"
                                                         "<RunUnInstall><i>clean.bat</i><i>Tool.BAT</i><i>gone.exe</i></RunUnInstall>")),
          product);
  winsim::shell::testing::ClearCalls();
  Uninstall();
  EXPECT_EQ(log_.values.mid(0, 7), (QVector<int>{1, 6, 16, 15, 16, 20, 22}));
  EXPECT_EQ(ReadFile(QDir::tempPath() + QStringLiteral("/cleaned.txt")), QByteArray("cleaned\n"));
  const auto calls = winsim::shell::testing::CallsOf("ShellExecuteExW");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].verb, u"runas");
  EXPECT_EQ(calls[0].file, u"C:/VantrelSoft/Tool.BAT");
  EXPECT_EQ(calls[0].show, 1);
  EXPECT_EQ(StubCalls().filter(QStringLiteral("unregister")).size(), 2);
}

TEST_F(UnInstallPackTest, AnotherFolderIsRefusedBeforeAnythingIsTouched) {
  Install(ShippedConfig(QStringLiteral("<ShowExe><Item name=\"a\">DLV.xml</Item></ShowExe>"
                                       "<ShowMenu><Item name=\"m\">DLV.xml</Item></ShowMenu>")));
  const QString other = setup::hostPath(QStringLiteral("C:\\Other\\"));
  QDir().mkpath(other);
  QFile::copy(host_ + QStringLiteral("SetupCfg.xml"), other + QStringLiteral("SetupCfg.xml"));
  QFile::copy(StubRegisterOk(), other + QStringLiteral("PAVO18.ocx"));
  WriteFile(other + QStringLiteral("precious.doc"), "keep me");
  Uninstall(QStringLiteral("C:/Other"));
  EXPECT_TRUE(log_.values.isEmpty());
  EXPECT_TRUE(log_.texts.isEmpty());
  EXPECT_EQ(log_.finished, 0);
  ASSERT_EQ(log_.failures.size(), 1);
  EXPECT_TRUE(log_.failures[0].contains(QStringLiteral("不是本产品的安装目录"))) << log_.failures[0].toStdString();
  EXPECT_EQ(engine_.outcome(), UnInstallPack::Outcome::Refused);
  // Neither folder, nor the program group, the shortcuts, the control or the key.
  EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("precious.doc")));
  EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("PAVO18.ocx")));
  EXPECT_TRUE(QFileInfo::exists(host_ + QStringLiteral("DLV.xml")));
  EXPECT_TRUE(QFileInfo(ShellFolderHost(CSIDL_DESKTOPDIRECTORY) + QStringLiteral("/a.lnk")).isSymLink());
  EXPECT_TRUE(QFileInfo(ShellFolderHost(CSIDL_PROGRAMS) + QStringLiteral("/Sorvik签章Office插件/m.lnk")).isSymLink());
  EXPECT_TRUE(StubCalls().filter(QStringLiteral("unregister")).isEmpty());
  EXPECT_TRUE(UninstallKey().exists());
}

TEST_F(UnInstallPackTest, WithoutUninstallValuesNothingIsTouched) {
  WriteFile(host_ + QStringLiteral("file.txt"), "x");
  WriteFile(host_ + QStringLiteral("SetupCfg.xml"), ShippedConfig().toBase64());
  Uninstall();
  EXPECT_TRUE(log_.values.isEmpty());
  EXPECT_EQ(log_.failures, QStringList{QStringLiteral("卸载失败：未找到本产品的安装记录！")});
  EXPECT_TRUE(QFileInfo::exists(host_ + QStringLiteral("file.txt")));
  EXPECT_TRUE(QFileInfo::exists(host_ + QStringLiteral("SetupCfg.xml")));
}

TEST_F(UnInstallPackTest, KeyGoesWhenTheFolderIsEmptyOrAlreadyGone) {
  // No record of the install: the folder may have been there before, so it stays.
  UninstallKey().setString(QStringLiteral("InstallLocation"), QString::fromUtf16(kInstallDir));
  Uninstall();
  EXPECT_EQ(log_.values, (QVector<int>{1, 6, 16, 100}));
  EXPECT_TRUE(QFileInfo(host_).isDir());
  EXPECT_FALSE(UninstallKey().exists());

  ASSERT_TRUE(QDir().rmdir(host_));
  UninstallKey().setString(QStringLiteral("InstallLocation"), QString::fromUtf16(kInstallDir));
  UnInstallPack again;
  again.setPausesEnabled(false);
  QVector<int> values;
  QObject::connect(&again, &UnInstallPack::SetProgress_signals, [&values](int v) { values.append(v); });
  again.readSetupConfig(kFolder);
  again.StartUnInstall();
  EXPECT_EQ(values, (QVector<int>{1, 6, 16, 100}));
  EXPECT_FALSE(UninstallKey().exists());
  EXPECT_EQ(again.outcome(), UnInstallPack::Outcome::Removed);
}

TEST_F(UnInstallPackTest, AFolderThatWasThereKeepsWhatIsNotRecorded) {
  WriteFile(host_ + QStringLiteral("neighbour.txt"), "a neighbour's file");
  WriteFile(host_ + QStringLiteral("Neighbour/data.bin"), "a neighbour's folder");
  Install(ShippedConfig(), QString(), false);
  // While it ran the product wrote into a folder the installer made and beside it.
  WriteFile(host_ + QStringLiteral("Resources/img/cache.png"), "runtime");
  Uninstall();
  EXPECT_EQ(log_.values, (QVector<int>{1, 6, 16, 20, 70, 70, 70, 70, 70, 100}));
  EXPECT_EQ(engine_.outcome(), UnInstallPack::Outcome::Removed);
  EXPECT_EQ(ReadFile(host_ + QStringLiteral("neighbour.txt")), QByteArray("a neighbour's file"));
  EXPECT_EQ(ReadFile(host_ + QStringLiteral("Neighbour/data.bin")), QByteArray("a neighbour's folder"));
  EXPECT_EQ(QDir(host_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            (QStringList{QStringLiteral("Neighbour"), QStringLiteral("neighbour.txt")}));
  EXPECT_FALSE(UninstallKey().exists());
}

TEST_F(UnInstallPackTest, ADamagedOrMissingRecordNeverRemovesATree) {
  Install(ShippedConfig());
  WriteFile(host_ + QStringLiteral("log/run.log"), "runtime");
  // Cut off before its end line: only its file lines are trusted.
  QByteArray record = ReadFile(host_ + QStringLiteral("SetupFiles.lst"));
  record.chop(record.size() - record.lastIndexOf("end "));
  WriteFile(host_ + QStringLiteral("SetupFiles.lst"), record);
  Uninstall();
  EXPECT_EQ(engine_.outcome(), UnInstallPack::Outcome::Removed);
  for (const char* gone : {"PAVO18.ocx", "DLV.xml", "Resources/img/a.png", "SetupCfg.xml", "SetupFiles.lst"})
    EXPECT_FALSE(QFileInfo::exists(host_ + QLatin1String(gone))) << gone;
  EXPECT_TRUE(QFileInfo(host_ + QStringLiteral("Resources/img")).isDir());
  EXPECT_TRUE(QFileInfo::exists(host_ + QStringLiteral("log/run.log")));
  EXPECT_FALSE(UninstallKey().exists());
}

TEST_F(UnInstallPackTest, WithoutARecordOnlyTheConfiguredFilesGo) {
  // An installation made before the installer kept its record.
  Install(ShippedConfig(QStringLiteral("<ShowExe><Item name=\"a\">config.ini</Item></ShowExe>")));
  QFile::remove(host_ + QStringLiteral("SetupFiles.lst"));
  Uninstall();
  EXPECT_FALSE(QFileInfo::exists(host_ + QStringLiteral("PAVO18.ocx")));
  EXPECT_FALSE(QFileInfo::exists(host_ + QStringLiteral("config.ini")));
  EXPECT_FALSE(QFileInfo::exists(host_ + QStringLiteral("SetupCfg.xml")));
  EXPECT_TRUE(QFileInfo::exists(host_ + QStringLiteral("DLV.xml")));
  EXPECT_TRUE(QFileInfo::exists(host_ + QStringLiteral("Resources/img/a.png")));
}

// Something recorded that cannot be removed (here a folder now stands where
// a recorded file was) is not reported as removed, the uninstall key stays
// and so does what it starts, so the uninstall can be run again.
TEST_F(UnInstallPackTest, WhatCannotBeRemovedIsReportedAndKeepsTheKey) {
  Install(ShippedConfig(), QString(), false);
  QFile::remove(host_ + QStringLiteral("DLV.xml"));
  WriteFile(host_ + QStringLiteral("DLV.xml/inside.txt"), "in the way");
  Uninstall();
  // Never "done": no 100 and no "卸载完成".
  EXPECT_EQ(log_.values.mid(4), (QVector<int>{70, 70, 70, 70, 70, 75, 75, 75, 75, 75, 80, 80, 80, 80, 80,
                                             85, 85, 85, 85, 85}));
  EXPECT_FALSE(log_.texts.contains(QStringLiteral("卸载完成"))) << log_.texts.join(u'|').toStdString();
  EXPECT_EQ(engine_.outcome(), UnInstallPack::Outcome::Incomplete);
  EXPECT_EQ(log_.finished, 1);
  EXPECT_TRUE(UninstallKey().exists());
  EXPECT_FALSE(QFileInfo::exists(host_ + QStringLiteral("PAVO18.ocx")));
  // Kept for the next run, which removes the rest once it can.
  EXPECT_TRUE(QFileInfo::exists(host_ + QStringLiteral("VantrelUnInstall.exe")));
  EXPECT_TRUE(QFileInfo::exists(host_ + QStringLiteral("SetupFiles.lst")));
  EXPECT_TRUE(QFileInfo::exists(host_ + QStringLiteral("SetupCfg.xml")));
  ASSERT_TRUE(QDir(host_ + QStringLiteral("DLV.xml")).removeRecursively());
  UnInstallPack again;
  again.setPausesEnabled(false);
  again.readSetupConfig(kFolder);
  again.StartUnInstall();
  EXPECT_EQ(again.outcome(), UnInstallPack::Outcome::Removed);
  EXPECT_FALSE(QFileInfo::exists(host_ + QStringLiteral("SetupFiles.lst")));
  EXPECT_FALSE(UninstallKey().exists());
}

// A link (or junction) where the record names a folder, or where the install
// folder itself stood, would lead the removal to whatever it points at: the
// uninstall is refused and nothing is touched, whichever spelling of the
// folder the uninstaller was started with.
TEST_F(UnInstallPackTest, LinksInTheRecordsWayAreRefusedBeforeAnythingIsTouched) {
  struct Case {
    const char* linked;  // below C:\, replaced by a link to the victim's folder
    const char* started; // the folder the engine is given
  };
  const Case cases[] = {{"VantrelSoft", "C:/VantrelSoft"},
                        {"VantrelSoft", "C:/Victim"},  // as the relaunch gives it: resolved
                        {"VantrelSoft/Resources", "C:/VantrelSoft"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.linked);
    const QString drive = setup::hostPath(QStringLiteral("C:\\"));
    QDir(host_).removeRecursively();
    QDir(drive + QStringLiteral("/Victim")).removeRecursively();
    host_ = InstallFolderHost();
    Install(ShippedConfig(QStringLiteral("<ShowExe><Item name=\"a\">DLV.xml</Item></ShowExe>")), QString(),
            QLatin1String(c.linked) == QLatin1String("VantrelSoft"));
    const QString linked = drive + u'/' + QLatin1String(c.linked);
    const QString victim = drive + QStringLiteral("/Victim");
    // The victim's folder holds what the record names, and more.
    ASSERT_TRUE(QDir().rename(linked, victim));
    WriteFile(victim + QStringLiteral("/precious.doc"), "keep me");
    WriteFile(victim + QStringLiteral("/img/a.png"), "not ours");
    ASSERT_TRUE(QFile::link(victim, linked));
    winsim::shell::testing::ClearCalls();
    QFile::remove(QDir::tempPath() + QStringLiteral("/stub-calls.log"));

    UnInstallPack engine;
    engine.setPausesEnabled(false);
    SignalLog log;
    QObject::connect(&engine, &UnInstallPack::SetProgress_signals, [&log](int v) { log.values.append(v); });
    QObject::connect(&engine, &UnInstallPack::failed_signals, [&log](const QString& m) { log.failures.append(m); });
    engine.readSetupConfig(QLatin1String(c.started));
    QString reason;
    EXPECT_FALSE(engine.mayUninstall(&reason));
    engine.StartUnInstall();
    EXPECT_EQ(engine.outcome(), UnInstallPack::Outcome::Refused);
    EXPECT_TRUE(log.values.isEmpty());
    ASSERT_EQ(log.failures.size(), 1);
    EXPECT_TRUE(log.failures[0].contains(QStringLiteral("链接"))) << log.failures[0].toStdString();
    EXPECT_EQ(log.failures[0], reason);
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
    EXPECT_EQ(ReadFile(victim + QStringLiteral("/precious.doc")), QByteArray("keep me"));
    EXPECT_TRUE(QFileInfo::exists(victim + QStringLiteral("/img/a.png")));
    EXPECT_TRUE(QFileInfo::exists(host_ + QStringLiteral("DLV.xml")));
    EXPECT_TRUE(QFileInfo(ShellFolderHost(CSIDL_DESKTOPDIRECTORY) + QStringLiteral("/a.lnk")).isSymLink());
    EXPECT_TRUE(StubCalls().filter(QStringLiteral("unregister")).isEmpty());
    EXPECT_TRUE(UninstallKey().exists());
    QFile::remove(linked);
  }
}

// A link inside the install folder that the record does not name goes as the
// entry it is, whether the folder goes whole or only what the record names:
// never what it points at.
TEST_F(UnInstallPackTest, ALinkInsideIsRemovedNotFollowed) {
  for (const bool created : {true, false}) {
    SCOPED_TRACE(created ? "folder made by the install" : "folder that was there");
    QDir(host_).removeRecursively();
    host_ = InstallFolderHost();
    Install(ShippedConfig(), QString(), created);
    const QString outside = Scratch(QStringLiteral("outside"));
    WriteFile(outside + QStringLiteral("/data/kept.txt"), "not ours");
    ASSERT_TRUE(QFile::link(outside, host_ + QStringLiteral("Resources/img/cache")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/data"), host_ + QStringLiteral("Resources/data")));
    UnInstallPack engine;
    engine.setPausesEnabled(false);
    engine.readSetupConfig(kFolder);
    engine.StartUnInstall();
    EXPECT_EQ(engine.outcome(), UnInstallPack::Outcome::Removed);
    EXPECT_EQ(ReadFile(outside + QStringLiteral("/data/kept.txt")), QByteArray("not ours"));
    EXPECT_FALSE(QFileInfo(host_ + QStringLiteral("Resources/img/cache")).isSymLink());
    EXPECT_FALSE(QFileInfo(host_ + QStringLiteral("Resources/data")).isSymLink());
    EXPECT_FALSE(UninstallKey().exists());
  }
}

TEST_F(UnInstallPackTest, NamesFromTheConfigurationCannotClimbOut) {
  const QString desktop = ShellFolderHost(CSIDL_DESKTOPDIRECTORY);
  const QString outside = QFileInfo(desktop).absolutePath();
  WriteFile(outside + QStringLiteral("/victim.lnk"), "keep");
  QDir().mkpath(setup::hostPath(QStringLiteral("C:\\victim")));
  WriteFile(setup::hostPath(QStringLiteral("C:\\victim\\a.txt")), "keep");
  const QByteArray config = ConfigWith(QStringLiteral("../../drive_c/victim"),
                                       QStringLiteral("<ShowExe><Item name=\"../victim\">x</Item></ShowExe>"));
  WriteFile(host_ + QStringLiteral("SetupCfg.xml"), config.toBase64());
  UninstallKey().setString(QStringLiteral("InstallLocation"), QString::fromUtf16(kInstallDir));
  Uninstall();
  EXPECT_EQ(log_.finished, 1);
  EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/victim.lnk")));
  EXPECT_TRUE(QFileInfo::exists(setup::hostPath(QStringLiteral("C:\\victim\\a.txt"))));
}

TEST_F(UnInstallPackTest, UnreadableConfigurationLeavesValuesEmpty) {
  EXPECT_FALSE(engine_.readSetupConfig(QStringLiteral("C:/Nowhere")));
  WriteFile(host_ + QStringLiteral("SetupCfg.xml"), "!!!not base64 of xml");
  EXPECT_TRUE(engine_.readSetupConfig(kFolder));
  EXPECT_TRUE(engine_.settings().ProductName.isEmpty());
}

}  // namespace
